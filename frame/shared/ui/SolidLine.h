// A one-pixel line in a colour, with a pen made for it and deleted after; the frame's painters
// and the tab strips draw their edges with it.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

void DrawSolidLine(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1);

}  // namespace frame
