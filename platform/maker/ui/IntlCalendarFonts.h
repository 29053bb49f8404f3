// Font calls of the international library for the calendar's screen elements, and the width of
// the widest date text of a style. The caller deletes each font; a null font leaves the element
// undrawn.
#pragma once

#include "platform/win/Windows.h"

// The month calendar's day names (Japanese edition).
HFONT IntlCreateCalendarFont(HDC dc);
// The month and year selector's field.
HFONT IntlCreateMonthYearFont(HDC dc);
// A font whose digits fit the cells of a day grid of that rectangle (6 rows of 7 days); size 5
// on a 120-dpi screen, else 6, sets the smallest point size.
HFONT IntlCreateMiniCalendarFont(HDC dc, const RECT* grid, int size);
// Pane headers and date bands.
HFONT IntlCreateHeaderFont(HDC dc);
// The schedule's and the day list's entries.
HFONT IntlCreateEntryFont(HDC dc);
HFONT IntlCreateEntryFont2(HDC dc);
// Pixel width of the widest date text of the style in the DC's font.
int IntlDateTextWidth(HDC dc, UINT style);
