// The card book's index list: one row per card with its index line, the current card
// highlighted, a red mark before marked cards, and the "n of m" caption below the rows.
#include <algorithm>
#include <cstdio>

#include "cardfile/CardIndex.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardListSelection.h"

namespace card {

namespace {

int TextHeight(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, BookWindows().font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight;
}

}  // namespace

std::string IndexCaptionText(const OpenCardfileState& st) {
  if (!st.hasCards) return CardString(kStrNoCards) + " " + CardString(kStrCardsWord);
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, CardString(kStrCardCountFormat).c_str(), st.currentCard + 1, st.CardCount());
  return std::string(numbers) + " " + CardString(kStrCardsWord);
}

namespace {

void DrawMark(HDC dc, int x, int y) {
  HGDIOBJ oldBrush = SelectObject(dc, BookGdi().red);
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().redPen);
  POINT pts[3] = {{x, y}, {x + 4, y + 4}, {x, y + 8}};
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  const OpenCardfileState& st = OpenCardfile();
  HGDIOBJ oldFont = SelectObject(dc, BookWindows().font);
  SetBkMode(dc, TRANSPARENT);
  const int row = IndexRowHeight();
  const int rows = IndexRowsPerPage();
  const int first = std::clamp(st.firstVisibleRow, 0, std::max(0, st.CardCount() - 1));
  for (int r = 0; r < rows && first + r < st.CardCount(); ++r) {
    const int n = first + r;
    const CardIndexEntry& e = st.index[n];
    RECT line{rc.left, rc.top + r * row, rc.right, rc.top + (r + 1) * row};
    const bool current = n == st.currentCard;
    if (current) FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
    else if (CardSelection().IsSelected(n)) FillRect(dc, &line, BookGdi().highlight);
    SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (e.flags & kEntryMarked) DrawMark(dc, line.left + 2, line.top + (row - 8) / 2);
    RECT text = line;
    text.left += 10;
    DrawTextA(dc, e.line, -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    HGDIOBJ oldPen = SelectObject(dc, BookGdi().facePen);
    MoveToEx(dc, line.left, line.bottom - 1, nullptr);
    LineTo(dc, line.right, line.bottom - 1);
    SelectObject(dc, oldPen);
  }
  // The caption: which card of how many.
  RECT caption{rc.left, rc.bottom - row, rc.right, rc.bottom};
  FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const std::string text = IndexCaptionText(st);
  DrawTextA(dc, text.c_str(), -1, &caption, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

}  // namespace

int IndexRowHeight() {
  HWND index = BookWindows().index;
  return std::max(21, (index ? TextHeight(index) : 15) + 6) - 2;
}

int IndexRowsPerPage() {
  HWND index = BookWindows().index;
  if (!index) return 1;
  RECT rc;
  GetClientRect(index, &rc);
  return std::max(1, (rc.bottom - rc.top - IndexRowHeight()) / IndexRowHeight());
}

LRESULT CALLBACK CardIndexListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      IndexListMouseDown(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      if (!(CardListDrag().flags & kDragActive))
        if (HWND body = CardBookBodyEdit()) SetFocus(body);
      return 0;
    case WM_LBUTTONUP: {
      const bool dragging = CardListDrag().flags & kDragActive;
      IndexListMouseUp(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      if (dragging)
        if (HWND body = CardBookBodyEdit()) SetFocus(body);
      return 0;
    }
    case WM_MOUSEMOVE:
      IndexListMouseMove(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    case WM_MOUSEWHEEL: {
      OpenCardfileState& st = OpenCardfile();
      const int delta = static_cast<short>(HIWORD(wp)) > 0 ? -3 : 3;
      st.firstVisibleRow = std::clamp(st.firstVisibleRow + delta, 0, std::max(0, st.CardCount() - IndexRowsPerPage()));
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace card
