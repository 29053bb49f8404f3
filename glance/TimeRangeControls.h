// The start and end time fields of a dialog kept in order: the entry dialogs and the schedule
// settings page call these when they open and whenever the start changes.
#pragma once

#include "platform/win/Windows.h"

namespace glance {

// Both fields take today's date with their own hour and minute; the start may run 00:00-23:45,
// the end 00:15-23:45.
void InitTimeRangeControls(HWND dialog, int startId, int endId);
// After the start changed: the end's earliest value follows the start (15 minutes on with
// quarterHours, else one), and the end moves on to the next quarter (half) hour after it.
void AdvanceEndTime(HWND dialog, int startId, int endId, bool quarterHours);

}  // namespace glance
