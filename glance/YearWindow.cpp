// The year view's grid style: title band with the year and its arrows, the grid of month names,
// half-day letters, weekday letters and day numbers, the dated periods in their colours, hover
// texts, drag selection and one-cell clicks.
#include "glance/YearServices.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/CalendarState.h"
#include "frame/FrameState.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "glance/rules/PeriodBanners.h"
#include "frame/Menus.h"
#include "platform/win/CursorClip.h"
#include "glance/rules/YearGrid.h"
#include "glance/rules/YearMonthBlocks.h"
#include "glance/YearMonthsPainting.h"
#include "frame/SetupFlags.h"
#include "platform/maker/IntlFormat.h"
#include "print/feeds/PeriodFeeds.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

constexpr char kYearClass[] = "HalvernYearGlance";

struct YearState {
  HWND window = nullptr;
  CivilDate date;
  YearGridGeometry grid;
  RECT prev{}, next{};
  int held = 0;
  POINT mouse{};
  bool dragging = false;
  GridCell anchor, end;
  std::string status;
  HFONT heading = nullptr, digits = nullptr, title = nullptr;
  std::function<void(const PeriodRequest&)> onRequest;
  std::function<void(TimeValue)> onOpenDay;
  // The month-blocks style (an Application Setup choice) and its drag.
  bool blocksStyle = false;
  MonthBlocksGeometry blocks;
  BlockDay blockAnchor, blockEnd;
};

YearState& Y() {
  static YearState state;
  return state;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string ShortDate(const CivilDate& d) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(buffer, LocalMidnightOf(d), INTL_STYLE_SHORT_DATE);
  return buffer;
}

void Layout() {
  YearState& y = Y();
  RECT rc;
  GetClientRect(y.window, &rc);
  const int band = 7 * 7 + 12;
  y.grid = ComputeYearGrid(y.date.year, rc.left + 5, rc.top + 5 + band, rc.right - 6, rc.bottom - 8, 12);
  y.blocksStyle = !frame::IsYearLayoutDefault();
  if (y.blocksStyle) {
    HDC dc = GetDC(y.window);
    TEXTMETRICA digit{}, heading{};
    HGDIOBJ old = SelectObject(dc, y.digits);
    GetTextMetricsA(dc, &digit);
    SelectObject(dc, y.heading);
    GetTextMetricsA(dc, &heading);
    SelectObject(dc, old);
    ReleaseDC(y.window, dc);
    y.blocks = ComputeMonthBlocks(y.date.year, rc.left, rc.top, rc.right, rc.bottom, digit.tmAscent,
                                  heading.tmHeight + heading.tmExternalLeading, frame::IsYearMonthsAcross());
  }
  const int e = (rc.left + rc.right - 86) / 2;
  const int top = rc.top + 7 * 7 - 9 + 5;
  y.prev = RECT{e - 40, top, e - 16, top + 24};
  y.next = RECT{e + 86 + 20, top, e + 86 + 44, top + 24};
}

void FillCells(HDC dc, const GridCell& a, const GridCell& b, HBRUSH brush, bool invert) {
  const YearGridGeometry& g = Y().grid;
  const bool sameHalf = a.row % 2 == b.row % 2;
  const int firstMonth = a.row / 2, lastMonth = b.row / 2;
  for (int m = firstMonth; m <= lastMonth; ++m) {
    const int from = m == firstMonth ? a.column : ColumnOfDay(g, m, 1);
    const int to = m == lastMonth ? b.column : ColumnOfDay(g, m, g.days[m]);
    const int rowTop = sameHalf ? 2 * m + a.row % 2 : 2 * m;
    const int rowBottom = sameHalf ? rowTop : 2 * m + 1;
    RECT r{g.firstDayX + from * g.cell + 1, g.gridTop + rowTop * g.row + 1, g.firstDayX + (to + 1) * g.cell,
           g.gridTop + (rowBottom + 1) * g.row};
    if (invert) InvertRect(dc, &r);
    else FillRect(dc, &r, brush);
  }
}

void DrawArrows(HDC dc) {
  YearState& y = Y();
  SelectObject(dc, y.heading);
  for (const RECT* r : {&y.prev, &y.next}) {
    FillRect(dc, r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT t = *r;
    DrawTextA(dc, r == &y.prev ? "<" : ">", 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void PaintBlocks(HDC dc) {
  YearState& y = Y();
  RECT rc;
  GetClientRect(y.window, &rc);
  const bool forward = BlockDayKey(y.blockAnchor) <= BlockDayKey(y.blockEnd);
  const BlockDay first = forward ? y.blockAnchor : y.blockEnd, last = forward ? y.blockEnd : y.blockAnchor;
  PaintYearMonthsView(dc, rc, y.blocks, MonthsPaintFonts{y.title, y.heading, y.digits}, y.dragging ? &first : nullptr,
                      y.dragging ? &last : nullptr);
  DrawArrows(dc);
}

void PaintGrid(HDC dc) {
  YearState& y = Y();
  const YearGridGeometry& g = y.grid;
  RECT rc;
  GetClientRect(y.window, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  // Title and arrows.
  SelectObject(dc, y.title);
  const std::string year = std::to_string(y.date.year + 1900);
  RECT title{(rc.left + rc.right - 86) / 2, y.prev.top - 4, (rc.left + rc.right - 86) / 2 + 86, y.prev.bottom + 4};
  DrawTextA(dc, year.c_str(), static_cast<int>(year.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawArrows(dc);
  // Week stripes, month names, half letters, weekday letters.
  RECT grid{g.firstDayX, g.gridTop, g.gridRight + 1, g.gridBottom + 1};
  FillRect(dc, &grid, GetSysColorBrush(COLOR_WINDOW));
  for (int c = 7; c < 37; c += 14) {
    RECT stripe{g.firstDayX + c * g.cell, g.gridTop, g.firstDayX + std::min(c + 7, 37) * g.cell, g.gridBottom + 1};
    FillRect(dc, &stripe, GetSysColorBrush(COLOR_BTNFACE));
  }
  char name[128] = {};
  for (int m = 0; m < 12; ++m) {
    IntlMonthName(name, m, 64);
    const std::string month = Upper(name);
    RECT r{g.gridLeft, g.gridTop + 2 * m * g.row, g.halfX, g.gridTop + (2 * m + 2) * g.row};
    DrawTextA(dc, month.c_str(), static_cast<int>(month.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    for (int h = 0; h < 2; ++h) {
      RECT half{g.halfX, g.gridTop + (2 * m + h) * g.row, g.firstDayX, g.gridTop + (2 * m + h + 1) * g.row};
      DrawTextA(dc, h == 0 ? "A" : "P", 1, &half, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  for (int c = 0; c < 37; ++c) {
    IntlWeekdayName(name, c % 7, 16);
    RECT r{g.firstDayX + c * g.cell, g.headerTop, g.firstDayX + (c + 1) * g.cell, g.gridTop};
    SetTextColor(dc, c % 7 == 0 ? RGB(128, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, name, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Dated periods in their colours.
  std::vector<print::PeriodEntry> periods;
  const TimeValue jan1 = LocalMidnightOf(CivilDate{y.date.year, 0, 1});
  print::CollectPeriodsInRange(store::OpenCalendarBasePath(), jan1, LocalMidnightOf(CivilDate{y.date.year, 11, 31}),
                               periods);
  for (const print::PeriodEntry& p : periods) {
    GridCell a, b;
    if (!PeriodCells(g, p.startOffset, p.endOffset, p.kind, a, b)) continue;
    HBRUSH brush = CreateSolidBrush(PeriodColour(p.colour));
    FillCells(dc, a, b, brush, false);
    DeleteObject(brush);
  }
  // Lines and day numbers.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int r = 0; r <= 24; ++r) {
    MoveToEx(dc, g.halfX, g.gridTop + r * g.row, nullptr);
    LineTo(dc, g.gridRight, g.gridTop + r * g.row);
  }
  for (int c = 0; c <= 38; ++c) {
    MoveToEx(dc, g.halfX + c * g.cell, c < 2 ? g.headerTop : g.gridTop, nullptr);
    LineTo(dc, g.halfX + c * g.cell, g.gridBottom);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SelectObject(dc, y.digits);
  const CivilDate today = LocalDateOf(static_cast<TimeValue>(time(nullptr)));
  for (int m = 0; m < 12; ++m)
    for (int d = 1; d <= g.days[m]; ++d) {
      const int column = ColumnOfDay(g, m, d);
      RECT r{g.firstDayX + column * g.cell, g.gridTop + 2 * m * g.row, g.firstDayX + (column + 1) * g.cell,
             g.gridTop + (2 * m + 2) * g.row};
      const bool isToday = today.year == y.date.year && today.month == m && today.day == d;
      SetTextColor(dc, isToday ? RGB(255, 0, 0) : column % 7 == 0 ? RGB(128, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
      const std::string number = std::to_string(d);
      DrawTextA(dc, number.c_str(), static_cast<int>(number.size()), &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  if (y.dragging) {
    const bool forward = CellKey(y.anchor) <= CellKey(y.end);
    FillCells(dc, forward ? y.anchor : y.end, forward ? y.end : y.anchor, nullptr, true);
  }
}

// A year on or back; outside 1980-2029 it beeps and changes nothing.
void StepYear(int direction) {
  YearState& y = Y();
  CivilDate to = y.date;
  to.year += direction;
  if (to.year < 80 || to.year > 129) {
    MessageBeep(0);
    return;
  }
  to.day = std::min(to.day, DaysInMonthOf(to.year, to.month));
  y.date = to;
  Layout();
  InvalidateRect(y.window, nullptr, FALSE);
}

bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

std::string PeriodTextOf(const CivilDate& day, int half) {
  std::vector<print::PeriodEntry> found;
  if (print::CollectPeriodsOnDay(store::OpenCalendarBasePath(), LocalMidnightOf(day), half, found) != 1) return {};
  if (found.empty() || found.back().name.empty()) return frame::BuildMainCaption();
  const print::PeriodEntry& p = found.back();
  std::string text = p.name + " [";
  if (p.kind == 1) text += "AM ";
  if (p.kind == 2) text += "PM ";
  return text + ShortDate(LocalDateOf(p.first)) + " - " + ShortDate(LocalDateOf(p.last)) + "]";
}

void FinishBlocksDrag() {
  YearState& y = Y();
  y.dragging = false;
  ReleaseCapture();
  InvalidateRect(y.window, nullptr, FALSE);
  const bool forward = BlockDayKey(y.blockAnchor) <= BlockDayKey(y.blockEnd);
  const BlockDay a = forward ? y.blockAnchor : y.blockEnd, b = forward ? y.blockEnd : y.blockAnchor;
  const TimeValue first = LocalMidnightOf(CivilDate{y.date.year, a.month, a.day});
  const TimeValue last = LocalMidnightOf(CivilDate{y.date.year, b.month, b.day});
  if (a == b) {
    if (y.onOpenDay) y.onOpenDay(first);
    else PostMessageA(frame::Frame().mainWindow, WM_COMMAND, 300, static_cast<LPARAM>(first));
    return;
  }
  RequestDatedPeriod(PeriodRequest{first, last, 0});
}

void FinishDrag() {
  YearState& y = Y();
  if (y.blocksStyle) {
    FinishBlocksDrag();
    return;
  }
  y.dragging = false;
  ReleaseCapture();
  ClipCursor(nullptr);
  const GridSelection s = SelectionOf(y.grid, y.anchor, y.end);
  InvalidateRect(y.window, nullptr, FALSE);
  if (s.single) {
    const TimeValue day = LocalMidnightOf(s.first);
    if (y.onOpenDay) y.onOpenDay(day);
    else PostMessageA(frame::Frame().mainWindow, WM_COMMAND, 300, static_cast<LPARAM>(day));
    return;
  }
  RequestDatedPeriod(PeriodRequest{LocalMidnightOf(s.first), LocalMidnightOf(s.last), s.kind});
}

}  // namespace

void RequestDatedPeriod(const PeriodRequest& request) {
  YearState& y = Y();
  if (y.onRequest) {
    y.onRequest(request);
    return;
  }
  // The calendar's request record: first and last day, -1, the kind byte, the calendar's name.
  std::vector<char> record(11 + store::OpenCalendarBasePath().size() + 1, '\0');
  std::int32_t words[2] = {static_cast<std::int32_t>(request.first), static_cast<std::int32_t>(request.last)};
  std::memcpy(record.data(), words, 8);
  const std::int16_t none = -1;
  std::memcpy(record.data() + 8, &none, 2);
  record[10] = static_cast<char>(request.kind);
  std::memcpy(record.data() + 11, store::OpenCalendarBasePath().data(), store::OpenCalendarBasePath().size());
  if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, kCmdDatedPeriods, reinterpret_cast<LPARAM>(record.data()));
}

namespace {

LRESULT CALLBACK YearWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  YearState& y = Y();
  const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (y.blocksStyle) PaintBlocks(dc);
      else PaintGrid(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      Layout();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case 1425:
      if (lp) SetYearGlanceDate(static_cast<TimeValue>(lp));
      else InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case 1426:
      return 0;
    case WM_TIMECHANGE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_LEFT) StepYear(-1);
      if (wp == VK_RIGHT) StepYear(1);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      y.mouse = at;
      if (In(y.prev, at) || In(y.next, at)) {
        y.held = In(y.prev, at) ? -1 : 1;
        StepYear(y.held);
        SetCapture(hwnd);
        SetTimer(hwnd, kYearRepeatFirstTimer, 400, nullptr);
        return 0;
      }
      if (y.blocksStyle) {
        const BlockDay day = HitTestMonthsDay(y.blocks, at.x, at.y);
        if (!day.Valid()) return 0;
        y.blockAnchor = y.blockEnd = day;
        y.dragging = true;
        SetCapture(hwnd);  // the pointer is not confined in this style
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      const GridCell c = HitTestGridCell(y.grid, at.x, at.y);
      if (!c.Valid()) return 0;
      y.anchor = y.end = c;
      y.dragging = true;
      SetCapture(hwnd);
      RECT area{y.grid.firstDayX, y.grid.gridTop, y.grid.gridRight + 1, y.grid.gridBottom + 1};
      MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
      ClipCursor(&area);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE: {
      y.mouse = at;
      if (y.held) return 0;
      if (y.blocksStyle) {
        const BlockDay day = HitTestMonthsDay(y.blocks, at.x, at.y);
        if (y.dragging) {
          if (day.Valid() && !(day == y.blockEnd)) {
            y.blockEnd = day;
            const bool forward = BlockDayKey(y.blockAnchor) <= BlockDayKey(y.blockEnd);
            const BlockDay a = forward ? y.blockAnchor : y.blockEnd, b = forward ? y.blockEnd : y.blockAnchor;
            y.status = ShortDate(CivilDate{y.date.year, a.month, a.day}) + " - " + ShortDate(CivilDate{y.date.year, b.month, b.day});
            InvalidateRect(hwnd, nullptr, FALSE);
          }
          return 0;
        }
        y.status = day.Valid() ? PeriodTextOf(CivilDate{y.date.year, day.month, day.day}, 3) : frame::BuildMainCaption();
        return 0;
      }
      if (y.dragging) {
        const GridCell c = HitTestGridCell(y.grid, at.x, at.y);
        if (c.Valid() && !(c == y.end)) {
          y.end = c;
          const GridSelection s = SelectionOf(y.grid, y.anchor, y.end);
          y.status = std::string(s.kind == 1 ? "AM " : s.kind == 2 ? "PM " : "") + ShortDate(s.first) + " - " +
                     ShortDate(s.last);
          InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
      }
      const GridCell c = HitTestGridCell(y.grid, at.x, at.y);
      y.status = c.Valid() ? PeriodTextOf(DayOfCell(y.grid, c), c.row % 2 ? 2 : 1) : std::string();
      return 0;
    }
    case WM_LBUTTONUP:
      if (y.held) {
        KillTimer(hwnd, kYearRepeatFirstTimer);
        KillTimer(hwnd, kYearRepeatTimer);
        ReleaseCapture();
        y.held = 0;
      } else if (y.dragging) {
        FinishDrag();
      }
      return 0;
    case WM_TIMER:
      if (wp == kYearRepeatFirstTimer) {
        KillTimer(hwnd, kYearRepeatFirstTimer);
        SetTimer(hwnd, kYearRepeatTimer, 400, nullptr);
      }
      if (y.held && In(y.held < 0 ? y.prev : y.next, y.mouse)) StepYear(y.held);
      return 0;
    case WM_DESTROY:
      for (HFONT* f : {&y.heading, &y.digits, &y.title}) {
        if (*f) DeleteObject(*f);
        *f = nullptr;
      }
      y.window = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

HWND CreateYearGlanceWindow(HWND page, HINSTANCE instance) {
  YearState& y = Y();
  if (y.window) return y.window;
  WNDCLASSA existing{};
  if (!GetClassInfoA(instance, kYearClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = YearWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kYearClass;
    if (!RegisterClassA(&wc)) return nullptr;
  }
  y.heading = CreateFontA(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Sans Serif");
  y.digits = CreateFontA(-9, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Monospace");
  y.title = CreateFontA(-24, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Sans Serif");
  y.date = LocalDateOf(static_cast<TimeValue>(time(nullptr)));
  y.window = CreateWindowExA(0, kYearClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 10, 10, page,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kYearWindowId)), instance, nullptr);
  LayoutYearGlanceWindow();
  return y.window;
}

void SetYearGlanceDate(TimeValue date) {
  YearState& y = Y();
  CivilDate d = LocalDateOf(date ? date : static_cast<TimeValue>(time(nullptr)));
  if (d.year < 80 || d.year > 129) return;
  y.date = d;
  if (!y.window) return;
  Layout();
  InvalidateRect(y.window, nullptr, FALSE);
}

void LayoutYearGlanceWindow() {
  YearState& y = Y();
  if (!y.window) return;
  RECT content;
  frame::GetFrameContentRect(&content);
  if (IsRectEmpty(&content)) GetClientRect(GetParent(y.window), &content);
  MoveWindow(y.window, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
  Layout();
}

HWND YearGlanceWindow() { return Y().window; }
TimeValue YearGlanceDate() { return LocalMidnightOf(Y().date); }
void SetYearPeriodRequestHandler(std::function<void(const PeriodRequest&)> handler) { Y().onRequest = std::move(handler); }
void SetYearOpenDayHandler(std::function<void(TimeValue)> handler) { Y().onOpenDay = std::move(handler); }
const std::string& YearStatusText() { return Y().status; }
const MonthBlocksGeometry& YearMonthBlocks() { return Y().blocks; }

}  // namespace glance
