// The row commands of the calls log and the day list, which hold one day: cut, copy and paste
// through the calendar's transfer file, room for incoming rows (13067), blank rows (13071),
// deleting the selection, dropping dragged rows, and undo of each by pointing the day back at
// its journal record from before the change.
#pragma once

#include "platform/win/Windows.h"
#include "store/DayRecord.h"

struct DayPaneRows {
  HWND pane = nullptr;
  store::DayBlocks* day = nullptr;
  int kind = 0;  // 13002 or 13003
};

// Answers the pane's WM_COMMAND ids 13062-13064, 13067-13069 and 13071; false for any other.
bool AnswerDayPaneRowCommand(const DayPaneRows& rows, UINT id, LPARAM lParam, LRESULT* result);
// The Delete key: the selected rows go (undo code 0x6000); without a row selection the
// editor's character after the caret. 1 when something was deleted.
int DeleteDayPaneSelection(const DayPaneRows& rows);
// WM_UNDO with the code of the action to undo: only the pane's own last row action is undone.
LRESULT UndoDayPaneRows(const DayPaneRows& rows, DWORD code);
// The pane's last row action is forgotten (a new day was read).
void ForgetDayPaneRowAction(int kind);
