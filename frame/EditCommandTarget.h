// Cut, Copy and Paste of the Edit menu for the plain edits that take them directly: the card
// book's companion note edit and the edits of the floating Notepad window.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// 1 for the companion note edit and the floating Notepad window's edits.
int IsEditCommandTarget(HWND window);
// 1 when the window takes the commands directly and its selection is not empty.
int HasEditCommandSelection(HWND window);
// Commands 2102 (cut), 2103 (copy) and 2104 (paste) to the focus when it is such a plain edit;
// cut and copy need a selection. 1 when the edit got the command.
int SendEditCommandToFocus(UINT command);

}  // namespace frame
