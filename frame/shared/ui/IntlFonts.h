// The international library's fonts: the status bar's, the shared text, control and tab fonts
// every view draws with, and the clock face's fonts. Sizes follow the device's logical pixels
// per inch, so a large-font screen gets larger fonts.
#pragma once

#include "platform/win/Windows.h"

// A new status-bar font; the caller deletes it.
HFONT IntlStatusFont();
// The shared fonts, made once for the whole program on the first call (the context gives the
// screen's resolution) and kept until the program ends; callers never delete them. Start-up
// cannot go on without the text font (0 when it cannot be made).
HFONT IntlCreateTextFont(HDC infoContext);
HFONT IntlCreateControlFont(HDC infoContext);
HFONT IntlCreateTabFont(HDC infoContext);
// The clock face's hand-lettering and date fonts for the paint context; new fonts the caller
// deletes.
HFONT IntlCreateClockFont(HDC paintContext);
HFONT IntlCreateClockDateFont(HDC paintContext);
