// The fonts of the tab strips: a point-size font maker, and the two tab fonts made once for
// the run (the view tabs' turned 7-point font and the own tabs' 8-point font).
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// A font of the given point size at the context's resolution: bold or normal weight, turned
// -90 degrees unless horizontal, in the edition's character set.
HFONT CreatePointFont(HDC dc, int points, BOOL bold, BOOL horizontal, LPCSTR faceName);
// Makes the two tab fonts the first time; later calls keep them. FALSE when one is missing.
BOOL CreateTabFonts();
HFONT ViewTabFont();  // 7 points, turned
HFONT OwnTabFont();   // 8 points, horizontal

}  // namespace frame
