// The glance window's eleven screen fonts: the nine the user can choose (kept in the glance
// fonts file of the data folder) and the struck-out twins of the week and month entry fonts.
#pragma once

#include <array>

#include "platform/win/Windows.h"

namespace glance {

struct GlanceFontSet {
  std::array<HFONT, 11> fonts{};
};

// From the fonts file, else the defaults: true when all eleven exist.
bool MakeGlanceFonts(GlanceFontSet& set);
void DestroyGlanceFonts(GlanceFontSet& set);
// Writes fonts 0-3 and 5-9 to the fonts file (replaced whole): true when written.
bool SaveGlanceFonts(const GlanceFontSet& set);
// The font dialog over the week's (0-3) or the month's (5-9) fonts; nonzero for OK.
int ChooseGlanceFonts(HWND owner, GlanceFontSet& set, bool week);

}  // namespace glance
