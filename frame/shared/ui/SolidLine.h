// A one-pixel line in a colour, with a pen made for it and deleted after; the frame's painters
// and the tab strips draw their edges with it.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

void DrawSolidLine(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1);
// A rectangle's edges in two colours: the first up the left and across the top, the second down
// the right and back along the bottom (shadow then highlight: sunken; the other way: raised), with
// pens made for them and deleted after. The DC's pen is put back.
void DrawFrameEdges(HDC dc, const RECT& rect, COLORREF first, COLORREF second);

}  // namespace frame
