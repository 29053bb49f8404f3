// The due alarms of the schedule: the check the calendar's clock runs about once a minute
// (command 13082 of the schedule pane), and the dialog that lists what rang, placed above other
// windows, from which the user goes to an entry or snoozes it.
#pragma once

#include <functional>

#include "panes/DueAlarms.h"
#include "platform/win/Windows.h"

namespace panes_ui {

// Checks the clock: rings and lists every alarm due since the last check. Alarms due while the
// dialog is open join its list.
void ShowDueAlarms(HWND pane);
// The alarm dialog procedure (template 0x3eb).
INT_PTR CALLBACK AlarmDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The open alarm dialog, null when none is open (the view commands leave the focus alone then).
HWND AlarmDialogWindow();

// Today's alarms the schedule keeps when it leaves today.
void KeepAlarmList(panes::KeptAlarmList list);
const panes::KeptAlarmList& KeptAlarms();
// Where a day's schedule comes from: the schedule pane answers for the day it holds (with its
// unsaved changes); other days are read from the store without changing the pane's day.
using ScheduleDayReader = std::function<bool(TimeValue day, DayTextBlocks& blocks)>;
void SetSchedulePaneDayReader(ScheduleDayReader reader);
void SetStoredDayReader(ScheduleDayReader reader);
// Forgets what rang and what is snoozed (a calendar opened, tests).
void ResetDueAlarms();

}  // namespace panes_ui
