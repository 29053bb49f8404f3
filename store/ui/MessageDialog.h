// The general four-button message dialog that other modules open by its procedure's name with
// their own template: two lines of text (controls 2005 and 2006) and buttons 2001-2004.
#pragma once

#include "platform/win/Dialogs.h"

#include <cstdint>

namespace store {

struct MessageDialogParams {
  char text[121];         // shown in control 2005
  char text2[121];        // shown in control 2006
  std::uint8_t buttonMask;  // bit 0 enables button 2001, bit 1 2002, bit 2 2003, bit 3 2004
};

}  // namespace store

// Its creation parameter is a MessageDialogParams. Button 2001 ends the dialog with 1, 2002
// with 2, 2003 with 3, 2004 and Cancel with 4.
INT_PTR CALLBACK MSGDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
