// Small helpers of the card dialogs: moving a list box item, enabling a button while an edit
// holds text, and collapsing an edit's selection.
#pragma once

#include "platform/win/Windows.h"

namespace card {

// Moves the list's selected item one place up (up true) or down and keeps it selected. Beeps
// and returns 0 when nothing is selected or the item cannot move further that way.
int MoveListBoxItem(HWND dialog, int listId, bool up);

// For a WM_COMMAND word whose notification code (high 16 bits) is `code`: enables the button
// while the edit holds text. Returns 1.
int EnableIfEditNotEmpty(HWND dialog, UINT code, int editId, int buttonId, WPARAM commandWord);

// Puts the edit's caret at the start of its selection, empties the selection and scrolls the
// caret into view.
void CollapseEditSelection(HWND edit);

}  // namespace card
