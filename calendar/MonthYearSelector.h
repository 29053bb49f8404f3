// The month and year selector: a left arrow, a middle field and a right arrow. It keeps no
// date: it steps the calendar's current date and asks its parent to move there.
#pragma once

#include "platform/win/Windows.h"

inline constexpr UINT_PTR kSelectorFirstTimer = 13101;   // 400 ms after the press
inline constexpr UINT_PTR kSelectorRepeatTimer = 13102;  // then every 50 ms

ATOM RegisterMonthYearClass(HINSTANCE instance);
HWND CreateMonthYearSelector(HWND parent, HINSTANCE instance, int id);
LRESULT CALLBACK MonthYearWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The rectangle of part 0 (left arrow), 1 (middle) or 2 (right arrow).
RECT MonthYearPartRect(HWND selector, int part);
