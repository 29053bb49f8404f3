// The calendar window's commands that act on the pane selection or open dialogs, and the
// records they hand the panes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// The row range a pane checks with command 13067: the row (low 16 bits; the high 16 bits keep
// the pane's current row), a count and a mode (-1 plain, 1 into a schedule selection, 2 a
// deletion). Its first word is the row, as the row drop passes it.
struct RowRangeRequest {
  std::int32_t row = 0;
  std::int16_t count = 0;
  std::int16_t mode = -1;
};

// The rows a deletion or a blank-row insertion acts on, for the panes and their undo.
struct DeletionTransfer {
  std::string calendarPath;
  int targetKind = -1;
  int firstRow = 0;
  int count = 0;
};
DeletionTransfer& PaneDeletionTransfer();

// Today (13065), undo (13066), blank rows (13071), move (13073), select all (13074), list mode
// (13077) and open entry (13086).
void GoToToday(HWND calendar);
void UndoPaneAction(HWND calendar);
int InsertBlankRows(HWND calendar);
int MoveSelectionToDate(HWND calendar);
int SelectAllRows(HWND calendar);
int OpenPaneEntry(HWND calendar, int storeKind);

// Holiday reminders of the calendar at `path` (13060; null: the open calendar).
int ShowHolidayReminders(HWND calendar, const char* path);

// The dialog runners: 1 when the dialog ended with OK.
int RunDatedPeriodsDialog(HWND calendar, LPARAM request);
int RunHolidayDialog(HWND calendar, LPARAM request);
int RunPurgeDialog(HWND calendar);
int RunSearchDialog(HWND calendar);
int RunAlarmSetup(HWND calendar);

INT_PTR CALLBACK GoToDateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MoveToDateDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HolidayReminderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
