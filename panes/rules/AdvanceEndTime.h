// Keeping an end time after its start when the start changes: the end's earliest value and the
// end moved past the start. Times are minutes since midnight (0-1439). The glance preferences
// share this rule.
#pragma once

namespace panes {

// One minute after the start (23:59 stays), or with quarter steps 15 minutes after it (a start
// at minute 45 or later gives the next full hour, a start from 23:45 gives 23:45).
int EarliestEndMinutes(int start, bool quarter);
// The end after a start change: unchanged while it lies after the start; otherwise, from the end
// raised to its earliest value, the next half hour at least 30 minutes on (quarter steps: the
// next quarter hour at least 15 minutes on), never past 23:59.
int AdvanceEndTime(int start, int end, bool quarter);

}  // namespace panes
