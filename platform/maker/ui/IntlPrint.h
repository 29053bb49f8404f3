// The international library's measuring calls on a device context: how much text fits a
// width, and the widths and font that only the Japanese edition's calendar pages use.
#pragma once

#include "platform/maker/ui/IntlCalendarFonts.h"
#include "platform/win/Windows.h"

// Bytes of `text` that fit `width` device units on `dc` in its current font, never splitting a
// multi-byte character; 0 when nothing fits.
int IntlFitChars(HDC dc, LPCSTR text, int width);
// Widths on `dc` in its current font of the widest week range text (IntlFormatDateRange) and of
// the widest year title (IntlFormatYear); the Japanese edition's pages reserve them. The date
// text's width and the calendar font are the calendar's (IntlCalendarFonts.h).
int IntlDateRangeWidth(HDC dc);
int IntlYearTitleWidth(HDC dc);
