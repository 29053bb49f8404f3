// The pick-list editor: add, delete and change the texts of the four pick-lists, with card field
// placeholders for the stock texts. OK saves the lists; Cancel reloads them from the file.
#pragma once

#include "panes/ui/EntryDialogRecord.h"
#include "platform/win/Windows.h"

namespace panes_ui {

INT_PTR CALLBACK CscaSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the editor modally for the caller's record: 1 after OK, 0 after Cancel.
int RunPickListEditor(HWND owner, EntryDialogRecord& record);

}  // namespace panes_ui
