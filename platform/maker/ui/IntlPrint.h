// The international library's measuring calls on a device context: how much text fits a
// width, and the widths and font that only the Japanese edition's calendar pages use.
#pragma once

#include "platform/win/Windows.h"

// Bytes of `text` that fit `width` device units on `dc` in its current font, never splitting a
// multi-byte character; 0 when nothing fits.
int IntlFitChars(HDC dc, LPCSTR text, int width);
// Widths of the widest date-range text, date text of a style, and year title; 0 outside the
// Japanese edition, whose pages alone reserve them.
int IntlDateRangeWidth(HDC dc);
int IntlDateTextWidth(HDC dc, UINT style);
int IntlYearTitleWidth(HDC dc);
// The calendar font of the Japanese edition; null elsewhere. The caller deletes it.
HFONT IntlCreateCalendarFont(HDC dc);
