/*
 * Paints the year as twelve month blocks in layers, and the order of those layers matters.
 * Background, head and bands come first, then the grid lines, names and day numbers, then the
 * coloured periods with their numbers drawn again, and last the inverted selection. Places come
 * from the geometry record, which also gives the cell of a day and the boxes of a run of days, so
 * this code computes little beyond lines and headings.
 */
#include "glance/YearMonthsPainting.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "frame/SetupFlags.h"
#include "frame/shared/ui/SolidLine.h"
#include "glance/PageHead.h"
#include "glance/rules/PeriodBanners.h"
#include "platform/maker/IntlFormat.h"
#include "print/feeds/PeriodFeeds.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

RECT Rect(const BlockBox& b) { return RECT{b.left, b.top, b.right, b.bottom}; }

void Fill(HDC dc, const BlockBox& b, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT r = Rect(b);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour) { frame::DrawSolidLine(dc, colour, x1, y1, x2, y2); }

void Number(HDC dc, const MonthBlocksGeometry& g, int month, int day, COLORREF colour) {
  char text[12];
  // Padded to two characters, which matches the fixed length of 2 given to DrawTextA below.
  std::snprintf(text, sizeof text, "%2d", day);
  RECT r = Rect(DayCell(g, month, day));
  SetTextColor(dc, colour);
  DrawTextA(dc, text, 2, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
}

// The day's own colour: today red, Sundays dark red, others the window text.
COLORREF DayColour(const MonthBlocksGeometry& g, int month, int day, const CivilDate& today) {
  if (today.year == g.year && today.month == month && today.day == day) return RGB(255, 0, 0);
  // Weekday 0 is Sunday: in a month whose 1st falls on weekday 3, the 5th gives 3 + 5 - 1 = 7 and
  // so is a Sunday. Today is tested first and stays bright red on a Sunday.
  if ((g.firstWeekday[static_cast<std::size_t>(month)] + day - 1) % 7 == 0) return RGB(128, 0, 0);
  return GetSysColor(COLOR_WINDOWTEXT);
}

}  // namespace

void PaintYearMonthsView(HDC dc, const RECT& client, const MonthBlocksGeometry& g, const MonthsPaintFonts& fonts,
                         const BlockDay* selectionFirst, const BlockDay* selectionLast) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // Text is drawn without its own background, so numbers do not punch boxes into the bands and
  // period colours.
  SetBkMode(dc, TRANSPARENT);
  // The corner calendars' places sunken, the picture banner between them with the year.
  DrawSunkenBevel(dc, RECT{client.left + 7, client.top + 8, client.left + 137, client.top + 96});
  DrawSunkenBevel(dc, RECT{client.right - 136, client.top + 8, client.right - 6, client.top + 96});
  SelectObject(dc, fonts.title);
  TEXTMETRICA system{};
  GetTextMetricsA(dc, &system);
  const int b = g.titleBand.bottom;
  // The larger of the font's line plus 2 and a fixed 18 pixels is kept above the band's bottom: a
  // line of 20 with b = 100 gives d = 78.
  const int d = std::min(b - (system.tmHeight + system.tmExternalLeading) - 2, b - 18);
  HDC screen = GetDC(nullptr);
  const bool highDpi = screen && GetDeviceCaps(screen, LOGPIXELSY) > 96;
  if (screen) ReleaseDC(nullptr, screen);
  DrawTitleBand(dc, RECT{client.left + 144, g.titleBand.top + 2, client.right - 143, d + (highDpi ? 63 : 59)});
  const std::string year = std::to_string(g.year + 1900);
  RECT title{client.left + 144, d + 3, client.right - 143, b + 5};
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextA(dc, year.c_str(), static_cast<int>(year.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // Weekday band in the overview colour, the month area in the window colour with a grey frame.
  Fill(dc, g.weekdayBand, OverviewBandColour());
  const RECT area = Rect(g.monthArea);
  // One pixel outside the area, so the fill that follows does not paint over the grey frame.
  RECT frameRect{area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
  FrameRect(dc, &frameRect, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  const int P = g.columnWidth, U = g.rowHeight, T = g.areaTop, Z = (U - 13) / 7;
  const int left = g.weekdayBand.left, right = g.weekdayBand.right - 1;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // Three upright and two level lines part the area into four columns and three rows. The column
  // step is P + 1 because the line itself takes a pixel.
  for (int k = 1; k <= 3; ++k) Line(dc, left + k * (P + 1), T + 43, left + k * (P + 1), area.bottom, shadow);
  Line(dc, left + 1, T + U + 30, right, T + U + 30, shadow);
  Line(dc, left + 1, T + 2 * U + 18, right, T + 2 * U + 18, shadow);
  for (int y : {T + Z + 43, T + U + Z + 31, T + 2 * U + Z + 19}) Line(dc, left + 1, y, right, y, RGB(128, 0, 0));
  // Weekday names, white, in each column.
  SelectObject(dc, fonts.heading);
  SetTextColor(dc, RGB(255, 255, 255));
  for (int k = 0; k < 4; ++k) {
    const int columnLeft = left + k * (P + 1);
    for (int i = 0; i < 7; ++i) {
      char name[16] = {};
      IntlWeekdayName(name, i, sizeof name);
      // Multiplying before dividing spreads the remainder over the columns: with P = 150 the edges
      // are 0, 21, 42, 64 and so on up to exactly 150, where seven times 150 / 7 would end at 147.
      RECT r{columnLeft + P * i / 7, g.weekdayBand.top, columnLeft + P * (i + 1) / 7, T + 40};
      DrawTextA(dc, name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // The blocks: month name, then the day numbers.
  const CivilDate today = LocalDateOf(static_cast<TimeValue>(time(nullptr)));
  for (int m = 0; m < 12; ++m) {
    const BlockBox& rows = g.dayRows[static_cast<std::size_t>(m)];
    char name[128] = {};
    IntlMonthName(name, m, sizeof name);
    // The name takes one cell's height directly above the month's first row of days.
    RECT r{rows.left, rows.top - g.cellHeight - 1, rows.right, rows.top - 1};
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    for (int d = 1; d <= g.days[static_cast<std::size_t>(m)]; ++d) Number(dc, g, m, d, DayColour(g, m, d, today));
  }
  // Dated periods colour whole days; their numbers are drawn again over the colour.
  std::vector<print::PeriodEntry> periods;
  print::CollectPeriodsInRange(store::OpenCalendarBasePath(), LocalMidnightOf(CivilDate{g.year, 0, 1}),
                               LocalMidnightOf(CivilDate{g.year, 11, 31}), periods);
  for (const print::PeriodEntry& p : periods) {
    BlockDay first, last;
    // A period that gives no run of days in this geometry is left out.
    if (!PeriodBlockDays(g, p.startOffset, p.endOffset, first, last)) continue;
    // The fill covers the numbers painted before, which is why the loops below write them once
    // more.
    for (const BlockBox& box : DayRunBoxes(g, first, last)) Fill(dc, box, PeriodColour(p.colour));
    for (int m = first.month; m <= last.month; ++m) {
      // The first and last month are cut to the period and those between run in full: 20 January
      // to 5 March gives 20 to 31, the whole of February, then 1 to 5.
      const int from = m == first.month ? first.day : 1, to = m == last.month ? last.day : g.days[static_cast<std::size_t>(m)];
      for (int d = from; d <= to; ++d) {
        const bool isToday = today.year == g.year && today.month == m && today.day == d;
        // Today stays red on a period. The other days, Sundays included, take a light or dark text
        // to suit the period's colour.
        Number(dc, g, m, d,
               isToday ? RGB(255, 0, 0) : IsDarkPeriodColour(p.colour) ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_WINDOWTEXT));
      }
    }
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Both ends are needed. Inverting twice would restore the pixels, so this belongs after a full
  // repaint and happens once per box.
  if (selectionFirst && selectionLast)
    for (const BlockBox& box : DayRunBoxes(g, *selectionFirst, *selectionLast)) {
      const RECT r = Rect(box);
      InvertRect(dc, &r);
    }
}

}  // namespace glance
