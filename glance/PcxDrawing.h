// Draws a PCX picture of the data folder into a rectangle of any context.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace glance {

// Placements 1 centred, 3 left and centred vertically, 5 right and centred vertically. Returns
// (bottom << 16) | right of the drawn picture, or (top << 16) | left of the rectangle when there
// is none.
DWORD DrawPcxPicture(HDC dc, const std::string& name, RECT area, int placement);

}  // namespace glance
