/*
 * Draws one-pixel edges with pens made for the call, putting the old pen back before deleting them
 * because GDI must not delete a selected pen.
 */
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

void DrawFrameEdges(HDC dc, const RECT& r, COLORREF first, COLORREF second)
{
    HPEN a = CreatePen(PS_SOLID, 1, first);
    HPEN b = CreatePen(PS_SOLID, 1, second);
    if (dc && a && b) {
        HGDIOBJ old = SelectObject(dc, a);
        // LineTo leaves out its end point, so the next line draws that corner: the top right one
        // gets the second colour.
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right - 1, r.top);
        SelectObject(dc, b);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left, r.bottom - 1);
        SelectObject(dc, old);
    }
    DeleteObject(a);
    DeleteObject(b);
}

}  // namespace frame
