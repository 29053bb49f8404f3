// The card views' Undo (command 200) and the text of its menu item.
#pragma once

#include "platform/win/Windows.h"

namespace card {

// Takes back the open cardfile's last undoable action; 1 when something was undone.
int UndoCardCommand();
// Sets menu item 200's text for the open cardfile, greyed when nothing can be undone.
void SetCardUndoMenuText(HMENU menu);

}  // namespace card
