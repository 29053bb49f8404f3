// Enabling, greying and texts of the items of the card, notepad and world-clock menus, and of
// the context menu bar's pop-ups, from the state of the card file, the notes and the focus.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// The focus is a plain or rich edit control.
bool FocusIsEdit();
// The window is an edit control whose selection is not empty.
bool EditHasSelection(HWND edit);
// The focus holds a non-empty selection.
bool FocusHasSelection();

void UpdateCardMenu(HMENU menu);
void UpdateNotepadMenu(HMENU menu);
void UpdateWorldClockMenu(HMENU menu);
// Add Card (403): the card file must have field names, room for a card, and be writable.
void UpdateAddCardItem(HMENU menu);

}  // namespace frame
