// Keeping an end time after its start when the start changes, as the event sheet does it: the
// end stays while it lies after the start, else it takes the step the glance preferences also
// use (glance/rules/TimeRangeRules.h). Times are minutes since midnight (0-1439).
#pragma once

namespace panes {

// The end after a start change: unchanged while it lies after the start; otherwise, from the end
// raised to its earliest value, the next half hour at least 30 minutes on (quarter steps: the
// next quarter hour at least 15 minutes on), never past 23:59.
int AdvanceEndTime(int start, int end, bool quarter);

}  // namespace panes
