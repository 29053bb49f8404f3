// The information bar: three framed panes that show, for the day layout in use, the current row
// of each list window and the name of the dated period covering the calendar's date. The
// calendar window keeps one under its panes.
#include "platform/sys/ResourceIds.h"
#include "calendar/InfoBar.h"

#include <cstdio>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "calendar/files/PeriodLists.h"
#include "calendar/rules/CalendarText.h"
#include "frame/DataFolder.h"
#include "frame/FileBackup.h"

namespace {

// Lays out and paints the bar and keeps it current. The two notify functions send the bar a
// message, its window procedure invalidates the one pane concerned, and the drawing follows in
// WM_PAINT. No shown text is kept between paints: a pane's values, or the dated periods, are read
// anew whenever that pane is drawn. InfoBarPaneRect and DrawInfoBarSeparators each work out the
// same three columns, so their arithmetic has to change together.
HBRUSH BackgroundBrush() {
  switch (frame::GetDisplayKind()) {
    case 1: return static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    case 2: return static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    default: return GetSysColorBrush(COLOR_WINDOW);
  }
}

// Keeps the low word, because a value can carry more above it: kSelCurrent holds the row there and
// the column in the high word.
unsigned Field(HWND pane, int selector) { return static_cast<unsigned>(PaneGetValue(pane, selector)) & 0xFFFF; }

// A slot of the layout with no list window in it shows nothing, not the sums of its "no state"
// values (row 131071 of 65535).
void DrawRowPair(HDC dc, HWND pane, RECT r, UINT formatId, UINT align) {
  if (PaneGetValue(pane, kSelRowCount) == kNoPaneState) return;
  // The current row is relative to the first visible one and counts from zero: current 2 with
  // first visible 10 shows as row 13.
  const unsigned row = Field(pane, kSelCurrent) + Field(pane, kSelFirstVisible) + 1;
  const unsigned total = Field(pane, kSelRowCount);
  char text[64];
  std::snprintf(text, sizeof text, cal::CalendarText(formatId).c_str(), row, total);
  DrawTextA(dc, text, -1, &r, align | DT_SINGLELINE | DT_VCENTER);
}

void DrawInfoBarPane(HWND bar, HDC dc, int pane, const RECT& r) {
  const int view = CalendarViewCode() & 0xF000;
  if (view != kViewDay && view != kViewDay2) return;
  // A narrow window can give a pane no width, and then there is nothing to draw.
  if (r.right <= r.left) return;
  switch (frame::GetDisplayKind()) {
    case 0: SetBkColor(dc, RGB(255, 255, 255)); break;
    case 1: SetBkColor(dc, RGB(128, 128, 128)); break;
    default: SetBkColor(dc, GetSysColor(COLOR_BTNFACE)); break;
  }
  HGDIOBJ old = SelectObject(dc, CalendarRowFont(false));
  const auto& windows = CalLayout().panes;
  if (pane == 2) {
    calfiles::RecordList list;
    if (calfiles::LoadDatedPeriods(CalendarPath(), frame::GetDataFolder(), list) == 1) {
      // A negative index means that no period covers the date, and the middle pane stays blank.
      const int index = calfiles::FirstPeriodOnDay(list, Cal().currentDate);
      if (index >= 0) {
        SetTextColor(dc, RGB(0, 128, 128));
        RECT box = r;
        DrawTextA(dc, calfiles::RecordName(list.records[static_cast<std::size_t>(index)]).c_str(), -1, &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      }
    }
  } else {
    // Pane 1 shows layout slots 0 and 1, pane 3 slots 2 and 3; the first of each pair takes the
    // left half and the second the right.
    const std::size_t first = pane == 1 ? 0 : 2;
    const int middle = (r.left + r.right) / 2;
    DrawRowPair(dc, CalendarPaneOf(windows[first]), RECT{r.left + 2, r.top, middle, r.bottom}, RID_STRING(2927), DT_LEFT);
    DrawRowPair(dc, CalendarPaneOf(windows[first + 1]), RECT{middle, r.top, r.right - 2, r.bottom}, RID_STRING(2928),
                DT_RIGHT);
  }
  SelectObject(dc, old);
  (void)bar;
}

void DrawInfoBarSeparators(HDC dc, const RECT& c, int h, int w) {
  // Left and right edge of each box. With a client 640 wide and h = 20, w is 200 and the boxes run
  // 20-210, 230-410 and 430-620.
  const int boxes[3][2] = {{c.left + h, c.left + w + h / 2},
                           {c.left + w + 3 * h / 2, c.left + 2 * w + h / 2},
                           {c.right - w - h / 2, c.right - h}};
  HPEN dark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(dc, dark);
  for (const auto& b : boxes) {
    MoveToEx(dc, b[0], c.bottom - 4, nullptr);
    LineTo(dc, b[0], c.top + 3);
    LineTo(dc, b[1], c.top + 3);
  }
  // Dark left and top edges with white bottom and right ones make the box look sunken.
  SelectObject(dc, GetStockObject(WHITE_PEN));
  for (const auto& b : boxes) {
    MoveToEx(dc, b[0] + 1, c.bottom - 5, nullptr);
    LineTo(dc, b[1], c.bottom - 5);
    LineTo(dc, b[1], c.top + 3);
  }
  // The dark pen must be out of the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(dark);
}

void InfoBarPaint(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT c;
  GetClientRect(bar, &c);
  // The fill wipes the old text, so a pane invalidated without erasing, as for a row change, is
  // still redrawn on a fresh background.
  FillRect(dc, &c, BackgroundBrush());
  DrawSunkenFrame(dc, c.left, c.top, c.right, c.bottom);
  for (int pane : {1, 3, 2}) {
    RECT r = InfoBarPaneRect(c, CalendarRowHeight(), pane);
    RECT overlap;
    // A change in one pane need not redraw the others, which also spares loading the periods when
    // just a row has moved.
    if (IntersectRect(&overlap, &r, &ps.rcPaint)) DrawInfoBarPane(bar, dc, pane, r);
  }
  const int h = CalendarRowHeight();
  DrawInfoBarSeparators(dc, c, h, (c.right - c.left - 2 * h) / 3);
  EndPaint(bar, &ps);
}

}  // namespace

void NotifyInfoBarOfDate() {
  HWND bar = Cal().infoBar;
  if (bar && IsWindow(bar)) SendMessageA(bar, CalMsgSaveReload, 0, 0);
}

void NotifyInfoBarOfRow(HWND pane) {
  HWND bar = Cal().infoBar;
  // List panes whose parent is another window are ignored, since the bar shows the calendar
  // window's own lists.
  if (bar && IsWindow(bar) && pane != bar && GetParent(pane) == Cal().window)
    SendMessageA(bar, CalMsgCommitRow, reinterpret_cast<WPARAM>(pane), 0);
}

RECT InfoBarPaneRect(const RECT& c, int h, int pane) {
  const int w = (c.right - c.left - 2 * h) / 3;
  switch (pane) {
    case 1: return {c.left + h + 1, c.top + 4, c.left + w + h / 2 - 1, c.bottom - 6};
    case 2: return {c.left + w + 3 * h / 2 + 1, c.top + 4, c.left + 2 * w + h / 2 - 1, c.bottom - 6};
    default: return {c.right - w - h / 2, c.top + 4, c.right - h, c.bottom - 6};
  }
}

ATOM RegisterInfoBarClass(HINSTANCE instance) {
  const std::string name = cal::CalendarText(RID_STRING(13509));
  WNDCLASSA existing{};
  // An existing registration gives 1, which is not the class atom; callers can test the result for
  // zero but not use it as an atom.
  if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = InfoBarWndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = BackgroundBrush();
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc);
}

LRESULT CALLBACK InfoBarWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: case WM_DESTROY: case WM_COMMAND: return 0;
    case WM_PAINT: InfoBarPaint(bar); return 0;
    // Handled here so that the default procedure does not destroy the bar.
    case WM_CLOSE: return 1;
    case CalMsgSaveReload: {
      RECT c;
      GetClientRect(bar, &c);
      RECT r = InfoBarPaneRect(c, CalendarRowHeight(), 2);
      InvalidateRect(bar, &r, TRUE);
      return 0;
    }
    case CalMsgCommitRow: {
      RECT c;
      GetClientRect(bar, &c);
      HWND list = reinterpret_cast<HWND>(wParam);
      // A pane without state answers kNoPaneState, which must not pass for a left column just
      // because it is not zero.
      const bool left = PaneGetValue(list, kSelLeftColumn) != 0 && PaneGetValue(list, kSelLeftColumn) != kNoPaneState;
      RECT r = InfoBarPaneRect(c, CalendarRowHeight(), left ? 1 : 3);
      InvalidateRect(bar, &r, FALSE);
      return 0;
    }
    default: break;
  }
  return DefWindowProcA(bar, message, wParam, lParam);
}
