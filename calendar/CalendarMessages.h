// The private window messages, command ids, child ids and timers by which the calendar window,
// its panes, its month calendars and the overviews speak to each other.
#pragma once

#include "platform/win/Windows.h"

// Private messages.
inline constexpr UINT CalMsgSetDate = 1425;     // wParam: month index (calendar) or style bits (month calendar)
inline constexpr UINT CalMsgSaveReload = 1426;  // the day panes save loadedDate and read currentDate
inline constexpr UINT CalMsgCommitRow = 1427;   // wParam: visible row; the editor's text into the row
inline constexpr UINT CalMsgEditRow = 1428;     // wParam: visible row; the row into the editor
inline constexpr UINT CalMsgDialogRefusal = 1429;  // posted to the preferences dialog: control id
inline constexpr UINT CalMsgMonthQuery = 1430;  // month calendar: the shown date and the cell marks
inline constexpr UINT CalMsgGoToDay = 1431;     // wParam: store kind of the asking pane; lParam: date
inline constexpr UINT CalMsgShownColumn = 1432; // day-list and to-do panes: the column shown beside the text
inline constexpr UINT CalMsgAfterPaint = 1591;
inline constexpr UINT BookMsgSetDate = 1226;

// Commands the panes understand.
inline constexpr UINT kCmdNewCalendar = 13052;
inline constexpr UINT kCmdOpenCalendar = 13053;
inline constexpr UINT kCmdSavePaneDay = 13054;   // to a pane: save its day; to the calendar: save the file
// The lParam of kCmdSavePaneDay to a pane that writes the rows it has committed into the store's
// journal and leaves the row in its editor as it is (typing in progress stays there, uncommitted).
inline constexpr LPARAM kSaveCommittedRowsOnly = 2;
inline constexpr UINT kCmdSaveCalendarAs = 13055;
inline constexpr UINT kCmdPrintPlanner = 13056;
inline constexpr UINT kCmdDropChanges = 13057;
inline constexpr UINT kCmdQueryModified = 13058;
inline constexpr UINT kCmdCarryForward = 13059;
inline constexpr UINT kCmdHolidayReminders = 13060;
inline constexpr UINT kCmdCutRows = 13062;
inline constexpr UINT kCmdCopyRows = 13063;
inline constexpr UINT kCmdPasteRows = 13064;
inline constexpr UINT kCmdGoToToday = 13065;
inline constexpr UINT kCmdUndo = 13066;
inline constexpr UINT kCmdAcceptDrop = 13067;    // lParam: pointer to the target row
inline constexpr UINT kCmdCutForDrop = 13068;    // lParam: 0 same pane, 1 another
inline constexpr UINT kCmdInsertDrop = 13069;
inline constexpr UINT kCmdSearch = 13070;
inline constexpr UINT kCmdInsertBlankRows = 13071;
inline constexpr UINT kCmdMoveRows = 13073;
inline constexpr UINT kCmdSelectAll = 13074;
inline constexpr UINT kCmdMonthArrows = 13076;   // to a month calendar: its arrow style bits
inline constexpr UINT kCmdScheduleListMode = 13077;
// The Edit menu's done mark of the row being edited, sent to the pane of the selection.
inline constexpr UINT kCmdToggleDone = 2115;
inline constexpr UINT kCmdCheckAlarms = 13082;
inline constexpr UINT kCmdOpenEntry = 13086;
inline constexpr UINT kCmdDatedPeriods = 13088;
inline constexpr UINT kCmdHolidays = 13089;
inline constexpr UINT kCmdPreferences = 13092;   // to the schedule pane: apply schedule settings
inline constexpr UINT kCmdPurge = 13093;
inline constexpr UINT kCmdAlarmSetup = 13094;
inline constexpr UINT kCmdNothing = 13156;

// Child ids of the calendar window.
inline constexpr int kBigMonthId = 1;          // the small months are 2 to 6
inline constexpr int kToolbarId = 11;
inline constexpr int kMonthSelectorId = 13019;  // its window id is 0x32db
inline constexpr int kYearSelectorId = 13021;   // its window id is 0x32dd
inline constexpr UINT_PTR kClockTimer = 13100;

// The calendar's view modes (the top four bits of its view word).
inline constexpr int kViewDay = 0x1000;
inline constexpr int kViewDay2 = 0x2000;
inline constexpr int kViewWeek = 0x3000;
inline constexpr int kViewMonth = 0x4000;
inline constexpr int kViewYear = 0x5000;
inline constexpr int kViewReserved = 0x6000;
