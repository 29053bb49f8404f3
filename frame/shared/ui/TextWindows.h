// Text helpers that look at windows: key state, a window's class, and the selected text of an
// edit or rich edit control.
#pragma once

#include "platform/win/Windows.h"

// 1 when the virtual key is down (its key state is negative).
BOOL IsKeyDown(int virtualKey);
// 1 when the window exists and its class name (at most 47 characters) equals the name, without
// regard to case.
BOOL IsWindowOfClass(HWND window, LPCSTR className);
// IsWindowOfClass with the plain edit class (resource string 1047) or the rich edit class
// (resource string 1053).
BOOL IsEditControl(HWND window);
BOOL IsRichEditControl(HWND window);
// When the window is an edit or rich edit control with a non-empty selection: copies at most
// `length` bytes of the selected text into out (whole characters, terminated; out holds
// length + 1 bytes) and returns 1. Else 0 and out is left as it was.
BOOL GetEditSelection(HWND window, LPSTR out, int length);
