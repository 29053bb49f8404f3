/*
 * Draws the cells of a list row with GDI, taking the row's height and its four column spans from
 * PaneRowCells. PaintRowText draws no background, so for the text cell PaintRowFrame has to come
 * first; the done and date cells fill their own. Pens, brushes, text colour and background mode
 * are put back after use, so the calls do not disturb one another.
 */
#include "panes/ui/ListRowPainting.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/ListPaneState.h"

#include <algorithm>

namespace {

RECT CellRect(const PaneRowCells& cells, int column) {
  const cal::PaneColumn& c = cells.columns[static_cast<std::size_t>(column)];
  return RECT{c.left, cells.top, c.left + c.width, cells.bottom};
}

void FramedCell(HDC dc, RECT r) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
}

// LineTo leaves out the end point, so callers pass one past the last pixel: cx - 2 to cx + 3 draws
// five pixels.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// Made on the first call, with the shadow colour of that moment, and shared from then on; callers
// must not delete it.
HBRUSH DoneRowBrush() {
  static HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_BTNSHADOW));
  return brush;
}

void FillPaneBottomBand(HDC dc, HWND pane) {
  RECT rc;
  GetClientRect(pane, &rc);
  // A pane lower than one row is filled whole: height 10 and row height 16 give -6, which is
  // raised to 0.
  rc.top = std::max<LONG>(rc.bottom - CalendarRowHeight(), 0);
  FillRect(dc, &rc, CalendarFaceBrush() ? CalendarFaceBrush() : GetSysColorBrush(COLOR_BTNFACE));
}

void PaintRowFrame(HDC dc, const PaneRowCells& cells, bool filled, bool done) {
  RECT icon = CellRect(cells, 1);
  RECT text = CellRect(cells, 2);
  if (!filled) {
    FramedCell(dc, icon);
    FramedCell(dc, text);
    return;
  }
  // Leaves one pixel free at the left, top and bottom, where the cell lines run.
  RECT inside{icon.left + 1, icon.top + 1, icon.right, icon.bottom - 1};
  FillRect(dc, &inside, GetSysColorBrush(COLOR_WINDOW));
  // The row's handle: a small sheet with two lines.
  const int cx = (inside.left + inside.right) / 2, cy = (inside.top + inside.bottom) / 2;
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
  Rectangle(dc, cx - 4, cy - 5, cx + 5, cy + 6);
  Line(dc, cx - 2, cy - 2, cx + 3, cy - 2);
  Line(dc, cx - 2, cy + 1, cx + 3, cy + 1);
  SelectObject(dc, oldBrush);
  FillRect(dc, &text, done ? DoneRowBrush() : GetSysColorBrush(COLOR_WINDOW));
  SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
  Line(dc, icon.left, cells.top, text.right, cells.top);
  Line(dc, icon.left, cells.bottom - 1, text.right, cells.bottom - 1);
  SelectObject(dc, GetStockObject(WHITE_PEN));
  Line(dc, text.left, cells.top, text.left, cells.bottom);
  SelectObject(dc, oldPen);
}

void PaintRowText(HDC dc, const PaneRowCells& cells, int column, const std::string& text, bool overdue) {
  RECT r = CellRect(cells, column);
  r.left += 1;
  r.right -= 1;
  r.top += 2;
  r.bottom -= 2;
  const std::string& shown = text;
  const COLORREF oldColor = SetTextColor(dc, overdue ? kOverdueColor : GetSysColor(COLOR_WINDOWTEXT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // DT_VCENTER works only together with DT_SINGLELINE; DT_NOPREFIX shows an ampersand as typed
  // instead of underlining the next letter.
  DrawTextA(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
}

void PaintDoneCell(HDC dc, const PaneRowCells& cells, int column, bool done) {
  RECT r = CellRect(cells, column);
  FramedCell(dc, r);
  if (!done) return;
  // Made once, like the other drawing objects of the panes.
  static HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // In a cell 20 wide and 16 high at the origin, the mark runs from (5, 8) down to (9, 11) and up
  // to (16, 3).
  MoveToEx(dc, r.left + w / 4, r.top + h / 2, nullptr);
  LineTo(dc, r.left + w / 2 - 1, r.bottom - h / 4 - 1);
  LineTo(dc, r.right - w / 5, r.top + h / 5);
  SelectObject(dc, old);
}

void PaintCallDateCell(HDC dc, const PaneRowCells& cells, int column, bool marked, const std::string& date,
                       bool overdue, bool hasNote) {
  RECT r = CellRect(cells, column);
  FramedCell(dc, r);
  const int width = r.right - r.left;
  if (marked) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    // The dot keeps to the first quarter of the cell and to its height: width 60 and height 16
    // give the smaller of 13 and 10, so 10 pixels.
    const int d = std::min(width / 4 - 2, cells.bottom - cells.top - 6);
    Ellipse(dc, r.left + 2, r.top + 3, r.left + 2 + d, r.top + 3 + d);
    SelectObject(dc, oldBrush);
  }
  if (!date.empty()) {
    // The right 15 pixels stay free even without a note, so dates are centred alike in every row
    // and the note sign, starting 14 pixels from the edge, does not cover them.
    RECT t{r.left + 1, r.top + 1, r.right - 15, r.bottom - 1};
    const COLORREF oldColor = SetTextColor(dc, overdue ? kOverdueColor : GetSysColor(COLOR_WINDOWTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, date.c_str(), static_cast<int>(date.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
  }
  if (hasNote) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    const int x = r.right - 14, y = r.top + 3;
    Rectangle(dc, x, y, x + 10, r.bottom - 3);
    MoveToEx(dc, x + 2, y + 3, nullptr);
    LineTo(dc, x + 8, y + 3);
    SelectObject(dc, oldPen);
  }
}
