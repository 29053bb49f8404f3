#include "frame/shared/ui/SolidLine.h"

namespace frame {

void DrawSolidLine(HDC dc, COLORREF colour, int x0, int y0, int x1, int y1)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawFrameEdges(HDC dc, const RECT& r, HPEN first, HPEN second)
{
    if (!dc || !first || !second) return;
    HGDIOBJ old = SelectObject(dc, first);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
    SelectObject(dc, second);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    SelectObject(dc, old);
}

void DrawFrameEdges(HDC dc, const RECT& r, COLORREF first, COLORREF second)
{
    HPEN a = CreatePen(PS_SOLID, 1, first);
    HPEN b = CreatePen(PS_SOLID, 1, second);
    DrawFrameEdges(dc, r, a, b);
    DeleteObject(a);
    DeleteObject(b);
}

}  // namespace frame
