// The date and time stamp typed into an edit: Ctrl with the date letter or the time letter
// (resource string 2120: the base letter, the date letter, the time letter) puts the current
// date or time and ": " in place of the selection.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// `character` is the control character of a letter typed with Ctrl. 1 when a stamp was put in.
int InsertDateTimeText(HWND edit, int character);
// Commands 4118 (date) and 4119 (time) for a plain or rich edit, as if the letter were typed.
void InsertDateTimeCommand(HWND window, UINT command);

}  // namespace frame
