/*
 * Draws calendar pane parts with GDI: pattern brushes, lines, an info bar border, stretched
 * bitmaps and two-pixel 3D frames. Bitmaps come from the frame's resources, and the display kind
 * picks fallback brushes and border pens. The drawing routines work on the caller's DC and put its
 * previous pen back before deleting the pens they made. A last helper forwards characters to a
 * pane's editor window.
 */
#include "calendar/PaneDrawing.h"

#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "frame/FileBackup.h"
#include "frame/FrameState.h"

// The bitmap id is a base plus n, so n = 2 with a nonzero kind loads 3043. If that fails, a stock
// brush chosen by display kind is returned instead of null.
HBRUSH CreatePatternBrushById(int n, int kind) {
  const UINT id = static_cast<UINT>((kind ? 3041 : 3021) + n);
  HBRUSH brush = nullptr;
  if (HBITMAP bitmap = LoadBitmapA(frame::Frame().resources, MAKEINTRESOURCEA(id))) {
    brush = CreatePatternBrush(bitmap);
    // The brush keeps its own copy of the pattern, so the bitmap can go.
    DeleteObject(bitmap);
  }
  if (brush) return brush;
  const int display = frame::GetDisplayKind();
  return static_cast<HBRUSH>(GetStockObject(display == 1 ? DKGRAY_BRUSH : display == 2 ? GRAY_BRUSH : BLACK_BRUSH));
}

namespace {

// Selects a pen for one scope; the scope must close before the pen is deleted.
struct PenSelection {
  PenSelection(HDC dc, HGDIOBJ pen) : dc(dc), old(SelectObject(dc, pen)) {}
  ~PenSelection() { SelectObject(dc, old); }
  HDC dc;
  HGDIOBJ old;
};

HPEN SysPen(int colour) { return CreatePen(PS_SOLID, 1, GetSysColor(colour)); }

}  // namespace

void DrawLine(HDC dc, int x1, int y1, int x2, int y2) {
  if (!dc) return;
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

void DrawInfoBarBorder(HDC dc, int width, int height) {
  if (!dc) return;
  {
    PenSelection black(dc, GetStockObject(BLACK_PEN));
    DrawLine(dc, 0, height - 1, width, height - 1);
  }
  const int display = frame::GetDisplayKind();
  if (display != 1 && display != 2) return;
  HPEN light = SysPen(COLOR_BTNHIGHLIGHT);
  HPEN other = display == 1 ? static_cast<HPEN>(GetStockObject(BLACK_PEN)) : SysPen(COLOR_BTNFACE);
  {
    PenSelection use(dc, light);
    // These edges end at height - 2, leaving the black line in the last row intact.
    MoveToEx(dc, 0, height - 2, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, width, 0);
  }
  {
    PenSelection use(dc, other);
    MoveToEx(dc, width - 1, 0, nullptr);
    LineTo(dc, width - 1, height - 2);
    LineTo(dc, 0, height - 2);
  }
  DeleteObject(light);
  // For display kind 1 this is a stock pen, not one created here.
  if (display == 2) DeleteObject(other);
}

void DrawCalendarBitmapStretched(HDC dc, int left, int top, int right, int bottom, UINT bitmapId) {
  HBITMAP bitmap = LoadBitmapA(frame::Frame().resources, MAKEINTRESOURCEA(bitmapId));
  if (!bitmap || !dc) {
    if (bitmap) DeleteObject(bitmap);
    return;
  }
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  StretchBlt(dc, left, top, right - left, bottom - top, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
}

void Draw3DFrame(HDC dc, const RECT& r, BOOL raised, HBRUSH fill) {
  if (!dc) return;
  if (fill) FillRect(dc, &r, fill);
  HPEN highlight = SysPen(COLOR_BTNHIGHLIGHT), shadow = SysPen(COLOR_BTNSHADOW), face = SysPen(COLOR_BTNFACE);
  HGDIOBJ black = GetStockObject(BLACK_PEN);
  // Outer ring, then the inner one a pixel inside.
  struct Ring { HGDIOBJ topLeft, bottomRight; int inset; };
  const Ring rings[2] = {{raised ? highlight : shadow, raised ? black : highlight, 0},
                         {raised ? face : black, raised ? shadow : face, 1}};
  for (const Ring& ring : rings) {
    // Right and bottom are exclusive: a 0 to 10 rectangle gets rings at 0 to 9 and 1 to 8.
    const int l = r.left + ring.inset, t = r.top + ring.inset, rr = r.right - 1 - ring.inset, b = r.bottom - 1 - ring.inset;
    {
      PenSelection use(dc, ring.topLeft);
      DrawLine(dc, l, b, l, t);
      DrawLine(dc, l, t, rr, t);
    }
    PenSelection use(dc, ring.bottomRight);
    DrawLine(dc, rr, t, rr, b);
    // LineTo omits its end point, so l - 1 is needed to paint the corner at l.
    DrawLine(dc, rr, b, l - 1, b);
  }
  DeleteObject(highlight);
  DeleteObject(shadow);
  DeleteObject(face);
}

void PanePostChar(HWND pane, WPARAM character, LPARAM data) {
  const LONG_PTR editor = PaneGetValue(pane, kSelEditor);
  // Posting returns before the editor handles the character.
  if (editor != kNoPaneState && editor) PostMessageA(reinterpret_cast<HWND>(editor), WM_CHAR, character, data);
}
