/*
 * Helpers that work on a dialog's controls through window messages and keep no state of their own.
 * The list and button helpers find their controls by id, the selection helper takes the edit
 * itself.
 */
#include "cardfile/ui/CardDialogHelpers.h"

#include <string>

#include "platform/win/Controls.h"

namespace card {

int MoveListBoxItem(HWND dialog, int listId, bool up) {
  const auto sel = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCURSEL, 0, 0));
  const auto count = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETCOUNT, 0, 0));
  const int target = up ? sel - 1 : sel + 1;
  // Moving up from item 0 gives target -1, and moving down from item 4 of 5 gives 5; both are
  // refused.
  if (sel < 0 || target < 0 || target >= count) {
    MessageBeep(0);
    return 0;
  }
  const auto length = static_cast<int>(SendDlgItemMessage(dialog, listId, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0));
  if (length < 0) {
    MessageBeep(0);
    return 0;
  }
  // The whole item moves, however long its text is.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, listId, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
  // Deleting first makes the target fit the shortened list: moving A down in A, B, C leaves B, C,
  // and inserting at 1 gives B, A, C.
  SendDlgItemMessage(dialog, listId, LB_DELETESTRING, static_cast<WPARAM>(sel), 0);
  SendDlgItemMessage(dialog, listId, LB_INSERTSTRING, static_cast<WPARAM>(target), reinterpret_cast<LPARAM>(text.c_str()));
  SendDlgItemMessage(dialog, listId, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
  return 1;
}

int EnableIfEditNotEmpty(HWND dialog, UINT code, int editId, int buttonId, WPARAM commandWord) {
  if (HIWORD(commandWord) == code)
    EnableWindow(GetDlgItem(dialog, buttonId), GetWindowTextLength(GetDlgItem(dialog, editId)) > 0);
  return 1;
}

void CollapseEditSelection(HWND edit) {
  DWORD start = 0;
  SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SendMessage(edit, EM_SETSEL, start, start);
  SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

}  // namespace card
