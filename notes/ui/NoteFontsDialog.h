// The note editors' default fonts (command 713): face and size of the subject and of the body,
// kept in the settings and applied to the page's editors.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// 1 when at least one editor got a new font.
int ShowNoteFontsDialog(HWND owner);
INT_PTR CALLBACK NoteFontsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace notes
