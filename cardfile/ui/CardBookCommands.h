// The card view's commands that the card book carries out: new, open, save and save as of
// cardfiles, the clipboard commands on the focused control, card marks; and the file boxes that
// ask for cardfile names.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace card {

// 1 when the card book took the command.
int CardBookCommand(HWND owner, UINT command, LPARAM lParam);
// Plugs the file boxes into the cardfile operations (owner of the boxes: `owner`).
void InstallCardfileFileBoxes(HWND owner);
// The cardfile set's switch to tab n, with the card book following.
int SwitchCardfileTab(int n);

}  // namespace card
