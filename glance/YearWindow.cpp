// The year view: the year of the calendar's current date in the grid style (title band with the
// year between the months around it, the grid of month names, half-day letters, weekday letters
// and day numbers, the dated periods in their colours) or in month blocks; arrows and keys step
// the calendar's date by a year; hover texts, drag selection and one-cell clicks.
#include "glance/YearServices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/MiniCalendar.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/shared/ui/SolidLine.h"
#include "glance/PageHead.h"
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

// The one state record behind the view, shared by layout, painting, mouse handling and the public
// functions. Layout fills the geometry, painting and hit tests read it, so a change of year or
// size has to go through Layout before the next paint or click. It outlives the window: WM_DESTROY
// clears the window, font and brush handles, while the two handlers stay set for the next window.
struct YearState {
  HWND window = nullptr;
  HINSTANCE instance = nullptr;
  // Filled in by Layout in both styles, because the grid's geometry is computed before the style
  // is looked up.
  YearGridGeometry grid;
  ArrowButtons arrows;
  bool dragging = false;
  // The cell pressed and the cell last reached. The end may lie before the anchor, so readers put
  // the two in order first.
  GridCell anchor, end;
  std::string status;
  HFONT heading = nullptr, digits = nullptr, title = nullptr;
  HBRUSH background = nullptr;  // the grid's stripes between the weeks in the window colour
  std::string privateFont;      // the digit face's file, added while the window exists
  // Created on the first layout that finds a window, as its children. They go with their parent,
  // so WM_DESTROY just forgets the handles.
  HWND leftMonth = nullptr, rightMonth = nullptr;  // December before and January after the year
  std::function<void(const PeriodRequest&)> onRequest;
  std::function<void(TimeValue)> onOpenDay;
  // The month-blocks style (an Application Setup choice) and its drag.
  bool blocksStyle = false;
  MonthBlocksGeometry blocks;
  BlockDay blockAnchor, blockEnd;
};

constexpr int kLeftMonthId = 10002, kRightMonthId = 10003;
// Layout and PaintGridHead both centre on this width. Using another width in one of them would
// move the arrows away from the title box.
constexpr int kYearTitleWidth = 86;

YearState& Y() {
  static YearState state;
  return state;
}

std::string Upper(std::string s) {
  // The step through unsigned char is needed because toupper is undefined for negative values,
  // which accented letters in month names have where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TimeValue Now() { return cal::CalendarNow(); }
// A zero current date counts as unset and gives the present moment, so the view has a year to show
// before a date has been chosen.
TimeValue CurrentDate() { return Cal().currentDate ? Cal().currentDate : Now(); }
// The date whose year is shown: the calendar's current date.
CivilDate Shown() { return LocalDateOf(CurrentDate()); }

std::string ShortDate(const CivilDate& d) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(buffer, LocalMidnightOf(d), INTL_STYLE_SHORT_DATE);
  return buffer;
}

int DigitAscent() {
  HDC dc = GetDC(Y().window);
  TEXTMETRICA tm{};
  HGDIOBJ old = SelectObject(dc, Y().digits);
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(Y().window, dc);
  // Falls back to 7 when the metrics give no positive ascent, so that the title box in
  // PaintGridHead keeps a height.
  return tm.tmAscent > 0 ? tm.tmAscent : 7;
}

// The corner month calendars show December before the year and January after it; the month-blocks
// style shows them in the corners, the grid style draws its own small months in its band.
void PlaceCornerMonths() {
  YearState& y = Y();
  if (!y.window) return;
  if (!y.leftMonth) y.leftMonth = CreateMiniCalendar(y.window, y.instance, kLeftMonthId, 4);
  if (!y.rightMonth) y.rightMonth = CreateMiniCalendar(y.window, y.instance, kRightMonthId, 4);
  const TimeValue current = CurrentDate();
  const CivilDate shown = Shown();
  // The time of day of the current date, carried over to the two neighbouring dates. With a
  // current date of 10 May 2020 15:00 the left month gets 1 December 2019 15:00 and the right one
  // 1 January 2021 15:00. CivilDate counts months from 0, hence 11 and 0.
  const TimeValue clock = current - LocalMidnightOf(shown);
  if (y.leftMonth) SendMessageA(y.leftMonth, CalMsgSetDate, 0, LocalMidnightOf(CivilDate{shown.year - 1, 11, 1}) + clock);
  if (y.rightMonth) SendMessageA(y.rightMonth, CalMsgSetDate, 0, LocalMidnightOf(CivilDate{shown.year + 1, 0, 1}) + clock);
  RECT c;
  GetClientRect(y.window, &c);
  for (HWND month : {y.leftMonth, y.rightMonth}) {
    if (!month) continue;
    MoveWindow(month, month == y.leftMonth ? c.left + 7 : c.right - 136, c.top + 8, 130, 88, TRUE);
    ShowWindow(month, y.blocksStyle ? SW_SHOW : SW_HIDE);
  }
}

// Recomputes what depends on the client size, the shown year or the style setting. It draws
// nothing, so callers invalidate the window afterwards where a repaint is due. The fonts must
// exist by now, as the blocks are sized from their metrics.
void Layout() {
  YearState& y = Y();
  RECT rc;
  GetClientRect(y.window, &rc);
  const int band = 7 * 7 + 12;
  const CivilDate shown = Shown();
  y.grid = ComputeYearGrid(shown.year, rc.left + 5, rc.top + 5 + band, rc.right - 6, rc.bottom - 8, 12);
  // Read again on each layout, so a changed setting takes effect with the next layout rather than
  // the next paint.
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
    y.blocks = ComputeMonthBlocks(shown.year, rc.left, rc.top, rc.right, rc.bottom, digit.tmAscent,
                                  heading.tmHeight + heading.tmExternalLeading, frame::IsYearMonthsAcross());
  }
  // The same middle as c in PaintGridHead, so the arrows stand on both sides of the title box. A
  // client area 1000 wide gives (5 + 1000 - 6 - 86) / 2 = 456, and the arrows start at 416 and
  // 562.
  const int e = (rc.left + 5 + rc.right - 6 - kYearTitleWidth) / 2;
  const int top = rc.top + 7 * 7 - 9;
  y.arrows.Place(POINT{e - 40, top}, POINT{e + kYearTitleWidth + 20, top});
  PlaceCornerMonths();
}

// Fills or inverts the cells from a to b, month by month; a must not come after b. A row is twice
// the month plus the half. Ends in the same half mark just that half: rows 3 and 7 give rows 3, 5
// and 7. Ends in different halves mark both rows of the months touched. With invert set the brush
// is not used and may be null.
void FillCells(HDC dc, const GridCell& a, const GridCell& b, HBRUSH brush, bool invert) {
  const YearGridGeometry& g = Y().grid;
  const bool sameHalf = a.row % 2 == b.row % 2;
  const int firstMonth = a.row / 2, lastMonth = b.row / 2;
  for (int m = firstMonth; m <= lastMonth; ++m) {
    // Months between the first and the last run from their own first day to their own last,
    // because day 1 falls in a different column from month to month.
    const int from = m == firstMonth ? a.column : ColumnOfDay(g, m, 1);
    const int to = m == lastMonth ? b.column : ColumnOfDay(g, m, g.days[m]);
    const int rowTop = sameHalf ? 2 * m + a.row % 2 : 2 * m;
    const int rowBottom = sameHalf ? rowTop : 2 * m + 1;
    // One pixel is left free at the left and top, and the right and bottom edges are exclusive for
    // GDI, so the grid lines around the block are neither covered nor inverted.
    RECT r{g.firstDayX + from * g.cell + 1, g.gridTop + rowTop * g.row + 1, g.firstDayX + (to + 1) * g.cell,
           g.gridTop + (rowBottom + 1) * g.row};
    if (invert) InvertRect(dc, &r);
    else FillRect(dc, &r, brush);
  }
}

void PaintBlocks(HDC dc) {
  YearState& y = Y();
  RECT rc;
  GetClientRect(y.window, &rc);
  const bool forward = BlockDayKey(y.blockAnchor) <= BlockDayKey(y.blockEnd);
  const BlockDay first = forward ? y.blockAnchor : y.blockEnd, last = forward ? y.blockEnd : y.blockAnchor;
  // Null pointers mean no selection. The ends are put in order first, so a drag to an earlier day
  // marks the same days as one to a later day.
  PaintYearMonthsView(dc, rc, y.blocks, MonthsPaintFonts{y.title, y.heading, y.digits}, y.dragging ? &first : nullptr,
                      y.dragging ? &last : nullptr);
  y.arrows.Paint(dc);
}

// A small month of the grid's band: its name over the weeks in the digit font, Sundays dark red and
// today red, with a sunken outline; right-aligned at -left when left is negative. Its rectangle.
RECT DrawYearMonthBox(HDC dc, const CivilDate& first, int left, int top) {
  YearState& y = Y();
  HGDIOBJ old = SelectObject(dc, y.digits);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  const int width = 24 * tm.tmAveCharWidth + 3;
  // A negative left carries the right edge: with a width of 123, -994 becomes 871 and the box ends
  // at 994. The caller can't work this out itself because the width comes from the font measured
  // here.
  if (left < 0) left = -left - width;
  const int nameBand = tm.tmAscent + 3;
  const int weekday = WeekdayOf(first), days = DaysInMonthOf(first.year, first.month);
  // Counts the weeks the month touches, the blank days before the 1st included: 31 days starting
  // in column 5 need 36 cells and so 6 rows, starting in column 4 they need 35 and so 5.
  const int rows = weekday + days > 35 ? 6 : weekday + days > 28 ? 5 : 4;
  // Room for six rows whatever the month needs, so that both boxes are equally high; fewer rows
  // are spread over the same height.
  const int rowsHeight = 6 * tm.tmAscent;
  const RECT box{left, top, left + width, top + nameBand + 4 + rowsHeight + 2};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  DrawSunkenBevel(dc, box);
  char name[128] = {};
  IntlMonthName(name, first.month, sizeof name);
  RECT band{box.left, box.top, box.right, box.top + nameBand};
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const std::string upper = Upper(name);
  DrawTextA(dc, upper.c_str(), -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  const CivilDate today = LocalDateOf(Now());
  const int columnWidth = (width - 3) / 7;
  for (int d = 1; d <= days; ++d) {
    const int cell = weekday + d - 1, column = cell % 7, row = cell / 7;
    // Multiplying before dividing makes neighbouring rows share an edge and spreads the rounding.
    // With 42 pixels and 5 rows the edges lie at 0, 8, 16, 25, 33 and 42.
    RECT r{box.left + 1 + column * columnWidth, band.bottom + 4 + row * rowsHeight / rows,
           box.left + 1 + (column + 1) * columnWidth, band.bottom + 4 + (row + 1) * rowsHeight / rows};
    char text[12];
    std::snprintf(text, sizeof text, "%2d", d);
    const bool isToday = today.year == first.year && today.month == first.month && today.day == d;
    SetTextColor(dc, isToday ? RGB(255, 0, 0) : column == 0 ? RGB(128, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, text, 2, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SelectObject(dc, old);
  return box;
}

// The grid's band: December before and January after in the corners, the picture banner joining
// them with the year in its title box hanging below the middle, and the arrows beside it.
void PaintGridHead(HDC dc, const RECT& rc) {
  YearState& y = Y();
  const CivilDate shown = Shown();
  const RECT inner{rc.left + 5, rc.top + 5, rc.right - 6, rc.bottom - 8};
  const int c = (inner.left + inner.right - kYearTitleWidth) / 2;
  const int b = inner.top + 7 * DigitAscent() + 9;
  TEXTMETRICA title{};
  HGDIOBJ old = SelectObject(dc, y.title);
  GetTextMetricsA(dc, &title);
  SelectObject(dc, old);
  // The upper edge of the title box, taken from the title font's height but leaving at least 18
  // pixels above b when the font is small.
  const int e = std::min(b - (title.tmHeight + title.tmExternalLeading) - 2, b - 18);
  const RECT december = DrawYearMonthBox(dc, CivilDate{shown.year - 1, 11, 1}, inner.left, inner.top);
  const RECT january = DrawYearMonthBox(dc, CivilDate{shown.year + 1, 0, 1}, -inner.right, inner.top);
  // In a narrow window the months may reach the title box. The min and max then hold the banner to
  // the box's own place, from c + 2 to c + 82, instead of letting its sides cross.
  const RECT banner{std::min(december.right, c - 2) + 4, inner.top, std::max(january.left, c + kYearTitleWidth + 2) - 6, e};
  DrawTitleBand(dc, banner);
  const RECT box{c, e - 1, c + kYearTitleWidth, b};
  DrawTitleBand(dc, box);
  SelectObject(dc, y.title);
  RECT text = box;
  const std::string year = std::to_string(shown.year + 1900);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(dc, year.c_str(), static_cast<int>(year.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  y.arrows.Paint(dc);
  SelectObject(dc, y.heading);
}

// Paints in layers, and the order matters: stripes, then period colours over them, then lines and
// day numbers over the colours, and the drag's inversion last so that it covers what is already
// there. The periods are read from the store on each paint, so nothing has to be kept in step with
// it.
void PaintGrid(HDC dc) {
  YearState& y = Y();
  const YearGridGeometry& g = y.grid;
  RECT rc;
  GetClientRect(y.window, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  PaintGridHead(dc, rc);
  // Week stripes, month names, half letters, weekday letters.
  RECT grid{g.firstDayX, g.gridTop, g.gridRight + 1, g.gridBottom + 1};
  FillRect(dc, &grid, GetSysColorBrush(COLOR_WINDOW));
  // Every second week gets a stripe: columns 7 to 13, 21 to 27, and 35 to 36, where the min cuts
  // the last one off at the grid's edge. The 37 columns suffice for a 31-day month starting in
  // column 6, which ends in column 36.
  for (int c = 7; c < 37; c += 14) {
    RECT stripe{g.firstDayX + c * g.cell, g.gridTop, g.firstDayX + std::min(c + 7, 37) * g.cell, g.gridBottom + 1};
    // The dark grey stock brush stands in when the pattern bitmap could not be loaded.
    FillRect(dc, &stripe, y.background ? y.background : static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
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
  const TimeValue jan1 = LocalMidnightOf(CivilDate{g.year, 0, 1});
  print::CollectPeriodsInRange(store::OpenCalendarBasePath(), jan1, LocalMidnightOf(CivilDate{g.year, 11, 31}),
                               periods);
  for (const print::PeriodEntry& p : periods) {
    GridCell a, b;
    // A period for which no cells are found is left out. Where periods overlap, the later entry
    // covers the earlier one.
    if (!PeriodCells(g, p.startOffset, p.endOffset, p.kind, a, b)) continue;
    HBRUSH brush = CreateSolidBrush(PeriodColour(p.colour));
    FillCells(dc, a, b, brush, false);
    // A brush is made for each period on each paint, so it has to be freed here or repainting
    // would use up the process's GDI handles.
    DeleteObject(brush);
  }
  // Lines and day numbers.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  for (int r = 0; r <= 24; ++r) {
    MoveToEx(dc, g.halfX, g.gridTop + r * g.row, nullptr);
    LineTo(dc, g.gridRight, g.gridTop + r * g.row);
  }
  // The lines count cells from halfX while the days count from firstDayX. The two meet only as
  // long as the column of half letters is exactly one cell wide. The first two lines start higher,
  // at the weekday header.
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
      // The rectangle spans both halves of the day and the text sits at its bottom, so a day has
      // one number for its two cells. No clipping, as two digits can be wider than a narrow cell.
      RECT r{g.firstDayX + column * g.cell, g.gridTop + 2 * m * g.row, g.firstDayX + (column + 1) * g.cell,
             g.gridTop + (2 * m + 2) * g.row};
      // Today is tested before the Sunday column, so a Sunday that is today shows in the brighter
      // red.
      const bool isToday = today.year == g.year && today.month == m && today.day == d;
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

// A year on or back from the calendar's date; outside 1980-2029 it beeps and changes nothing.
void StepYear(int direction) {
  YearState& y = Y();
  const TimeValue current = CurrentDate();
  const TimeValue to = cal::AddMonths(current, cal::kUnitYears, direction);
  // An unchanged date is how AddMonths reports that the step was refused.
  if (to == current) {
    MessageBeep(0);
    return;
  }
  // Sent, not posted: the current date has changed and the window is repainted by the time this
  // returns, so callers can go on with the new date.
  SendMessageA(y.window, 1425, 0, static_cast<LPARAM>(to));
  SendMessageA(y.window, 1426, 0, static_cast<LPARAM>(to));
}

// Message 1425: a date on the current day changes nothing; another becomes the calendar's
// current date; the view shows its year.
void SetShownDate(TimeValue date) {
  YearState& y = Y();
  if (date && cal::CompareDates(date, CurrentDate()) == 0) return;
  if (date) Cal().currentDate = date;
  if (!y.window) return;
  Layout();
  InvalidateRect(y.window, nullptr, FALSE);
  UpdateWindow(y.window);
  if (!y.blocksStyle && Cal().months[0]) SendMessageA(Cal().months[0], CalMsgSetDate, 0, CurrentDate());
}

// True when help mode has used up the click; the caller then stops, so the click neither steps the
// year nor starts a drag.
bool HelpClick() {
  if (!frame::IsHelpMode()) return false;
  frame::ShowHelpContext(309);
  return true;
}

// The hover text for a day, with half 1 or 2 for a grid cell and 3 from the month blocks. A failed
// lookup gives an empty text, no period or a nameless one gives the main caption. Otherwise the
// last entry found is named, as in "Trip [AM first - last]" with both dates in the short style.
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

// The month-blocks end of a drag. A block day has no halves, so the request is for whole days
// (kind 0). Pressing and releasing on the same day opens that day instead of asking for a period.
void FinishBlocksDrag() {
  YearState& y = Y();
  y.dragging = false;
  ReleaseCapture();
  InvalidateRect(y.window, nullptr, FALSE);
  const bool forward = BlockDayKey(y.blockAnchor) <= BlockDayKey(y.blockEnd);
  const BlockDay a = forward ? y.blockAnchor : y.blockEnd, b = forward ? y.blockEnd : y.blockAnchor;
  const TimeValue first = LocalMidnightOf(CivilDate{y.blocks.year, a.month, a.day});
  const TimeValue last = LocalMidnightOf(CivilDate{y.blocks.year, b.month, b.day});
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
  // Undoes the confinement set when the button went down. Without it the pointer would stay shut
  // in the grid after the drag.
  ClipCursor(nullptr);
  // SelectionOf takes the anchor and the end as they stand, whichever comes first, and its first
  // and last go into the request.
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
  // The record is packed without gaps: first day at 0, last day at 4, -1 at 8, kind at 10, name
  // from 11. The fields are copied by bytes so that no struct padding can shift them. A name of 20
  // characters makes 32 bytes, the last one the closing zero from the initial fill.
  std::int32_t words[2] = {static_cast<std::int32_t>(request.first), static_cast<std::int32_t>(request.last)};
  std::memcpy(record.data(), words, 8);
  const std::int16_t none = -1;
  std::memcpy(record.data() + 8, &none, 2);
  record[10] = static_cast<char>(request.kind);
  std::memcpy(record.data() + 11, store::OpenCalendarBasePath().data(), store::OpenCalendarBasePath().size());
  // Must be sent, not posted: lParam points into the local vector, which is gone once this
  // function returns.
  if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, kCmdDatedPeriods, reinterpret_cast<LPARAM>(record.data()));
}

namespace {

LRESULT CALLBACK YearWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  YearState& y = Y();
  // The signed casts matter while the mouse is captured, when the pointer can be left of or above
  // the window: a low word of 65531 has to be read as -5.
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
      // Claims the background as erased, so nothing is wiped before WM_PAINT. PaintGrid fills the
      // whole client area itself, which avoids flicker.
      return 1;
    case WM_SIZE:
      Layout();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case 1425:
      SetShownDate(static_cast<TimeValue>(lp));
      return 0;
    case 1426:
      return 0;  // painting reads the periods of the year every time
    case WM_CANCELMODE:
      y.arrows.Cancel(hwnd);
      return 0;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      return SendMessageA(GetParent(hwnd), msg, wp, lp);
    case WM_TIMECHANGE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE && frame::IsHelpMode() && frame::Frame().mainWindow)
        SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 908, 0);
      if (wp == VK_LEFT) StepYear(-1);
      if (wp == VK_RIGHT) StepYear(1);
      return 0;
    // The class asks for double clicks, so the second of two quick presses arrives as
    // WM_LBUTTONDBLCLK. Handling it as a press lets fast clicking on an arrow step the year at
    // every click.
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: {
      // Taking the focus lets the left and right keys reach this window after a click.
      SetFocus(hwnd);
      if (HelpClick()) return 0;
      if (const int step = y.arrows.Press(hwnd, at)) {
        StepYear(step);
        SyncMonthCalendars(1);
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
      // ClipCursor expects screen coordinates, while the grid's geometry is in client coordinates.
      MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
      ClipCursor(&area);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_MOUSEMOVE: {
      y.arrows.Move(hwnd, at);
      // While an arrow is held down, moving the mouse changes neither the selection nor the status
      // text.
      if (y.arrows.Held()) return 0;
      if (y.blocksStyle) {
        const BlockDay day = HitTestMonthsDay(y.blocks, at.x, at.y);
        if (y.dragging) {
          // Acts just when the pointer enters another valid day. Moves within a day cause no
          // repaint, and moves off the days keep the last one reached.
          if (day.Valid() && !(day == y.blockEnd)) {
            y.blockEnd = day;
            const bool forward = BlockDayKey(y.blockAnchor) <= BlockDayKey(y.blockEnd);
            const BlockDay a = forward ? y.blockAnchor : y.blockEnd, b = forward ? y.blockEnd : y.blockAnchor;
            y.status = ShortDate(CivilDate{y.blocks.year, a.month, a.day}) + " - " +
                       ShortDate(CivilDate{y.blocks.year, b.month, b.day});
            InvalidateRect(hwnd, nullptr, FALSE);
          }
          return 0;
        }
        y.status = day.Valid() ? PeriodTextOf(CivilDate{y.blocks.year, day.month, day.day}, 3) : frame::BuildMainCaption();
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
      // Even rows are first halves and odd rows second halves: row 5 is 2 * 2 + 1, the second half
      // of March, and asks for half 2.
      y.status = c.Valid() ? PeriodTextOf(DayOfCell(y.grid, c), c.row % 2 ? 2 : 1) : std::string();
      return 0;
    }
    case WM_LBUTTONUP:
      // The arrows see the release first, so letting go of one isn't taken for the end of a drag.
      // A release with no drag under way does nothing.
      if (!y.arrows.Release(hwnd, at) && y.dragging) FinishDrag();
      return 0;
    case WM_TIMER:
      if (const int step = y.arrows.Tick(hwnd, wp)) StepYear(step);
      return 0;
    case WM_DESTROY:
      y.arrows.Cancel(hwnd);
      for (HFONT* f : {&y.heading, &y.digits, &y.title}) {
        if (*f) DeleteObject(*f);
        *f = nullptr;
      }
      if (y.background) DeleteObject(y.background);
      y.background = nullptr;
      // The path is non-empty only if the file was added, which pairs this removal with that one
      // call. The broadcast tells other programs that the font list has changed.
      if (!y.privateFont.empty() && RemoveFontResourceA(y.privateFont.c_str()))
        SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
      y.privateFont.clear();
      y.window = nullptr;
      y.leftMonth = y.rightMonth = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

// Returns the existing window when there is one, and null when the class can't be registered. The
// fonts, the brush, the instance and the mini calendar class are set up before the window, because
// the layout at the end measures with the fonts and creates the corner months.
HWND CreateYearGlanceWindow(HWND page, HINSTANCE instance) {
  YearState& y = Y();
  if (y.window) return y.window;
  WNDCLASSA existing{};
  // The class stays registered when the window is destroyed, and registering it again would fail,
  // so a second creation has to skip this.
  if (!GetClassInfoA(instance, kYearClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = YearWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kYearClass;
    if (!RegisterClassA(&wc)) return nullptr;
  }
  // The digit face comes with the program: its file is added while the view exists.
  const std::string fontFile = cal::CalendarText(RID_STRING(1461));
  if (!fontFile.empty()) {
    std::string path = frame::GetInstallDir();
    if (!path.empty() && path.back() != '/') path += '/';
    // The path is remembered only when at least one font was added; otherwise there is nothing for
    // WM_DESTROY to remove, and the digits take whatever face the system matches.
    if (AddFontResourceA((path + fontFile).c_str()) > 0) {
      y.privateFont = path + fontFile;
      SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
    }
  }
  const std::string face = cal::CalendarText(RID_STRING(1033)), digitFace = cal::CalendarText(RID_STRING(13811));
  const std::string titleFace = cal::CalendarText(RID_STRING(13810));
  // Negative heights set the character height, without internal leading, in place of the cell
  // height.
  y.heading = CreateFontA(-10, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, face.empty() ? "Sans Serif" : face.c_str());
  y.digits = CreateFontA(-9, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH,
                         digitFace.empty() ? "Monospace" : digitFace.c_str());
  y.title = CreateFontA(-24, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, titleFace.empty() ? "Sans Serif" : titleFace.c_str());
  if (HBITMAP pattern = LoadBitmapA(frame::Frame().resources, MAKEINTRESOURCEA(RID_BITMAP(4601)))) {
    y.background = CreatePatternBrush(pattern);
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    DeleteObject(pattern);
  }
  RegisterMiniCalendarClass(instance);
  y.instance = instance;
  // The size of 10 by 10 is a placeholder until the layout below moves the window to its real
  // place.
  y.window = CreateWindowExA(0, kYearClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 10,
                             10, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kYearWindowId)), instance, nullptr);
  LayoutYearGlanceWindow();
  return y.window;
}

void SetYearGlanceDate(TimeValue date) {
  YearState& y = Y();
  // Years count from 1900, so 80 to 129 are 1980 to 2029. A date in 2030 (130) is dropped to 0,
  // which keeps the calendar's own date.
  if (date && (LocalDateOf(date).year < 80 || LocalDateOf(date).year > 129)) date = 0;
  EnterOverview(kViewYear, date);
  // The calendar's own date may be unset or out of range too. It is checked after EnterOverview
  // and replaced by the present moment.
  if (!Cal().currentDate || LocalDateOf(Cal().currentDate).year < 80 || LocalDateOf(Cal().currentDate).year > 129)
    Cal().currentDate = Now();
  if (!y.window) return;
  Layout();
  InvalidateRect(y.window, nullptr, FALSE);
}

void LayoutYearGlanceWindow() {
  YearState& y = Y();
  if (!y.window) return;
  RECT content;
  frame::GetFrameContentRect(&content);
  // An empty content rectangle from the frame would shrink the view to nothing, so the parent's
  // client area is used instead.
  if (IsRectEmpty(&content)) GetClientRect(GetParent(y.window), &content);
  MoveWindow(y.window, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
  // Called explicitly because MoveWindow sends no WM_SIZE when the size stays the same, and the
  // year or the style may have changed since the last layout.
  Layout();
}

HWND YearGlanceWindow() { return Y().window; }
// Midnight of the current date itself, not 1 January of the shown year.
TimeValue YearGlanceDate() { return LocalMidnightOf(Shown()); }
RECT YearArrowRect(int which) { return Y().arrows.Rect(which); }
// An empty handler brings back the normal route, as RequestDatedPeriod tests it before calling;
// the open-day handler below works the same way.
void SetYearPeriodRequestHandler(std::function<void(const PeriodRequest&)> handler) { Y().onRequest = std::move(handler); }
void SetYearOpenDayHandler(std::function<void(TimeValue)> handler) { Y().onOpenDay = std::move(handler); }
const std::string& YearStatusText() { return Y().status; }
const MonthBlocksGeometry& YearMonthBlocks() { return Y().blocks; }

}  // namespace glance
