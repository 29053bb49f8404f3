// The Note Fonts box (4931): the face and size new text of the subject and of the body starts
// with, kept in the settings.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

INT_PTR CALLBACK NoteFontsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Command 713 over `owner`: 1 when an editor got a new font.
int ShowNoteFontsDialog(HWND owner);
// A size typed in the box: below 6 or above 72 (or not a number) it is 10.
int NoteFontSizeOf(const char* text);

}  // namespace notes
