/*
 * Places twelve month calendars in a client rectangle and maps between points, days and
 * rectangles. The geometry function fills the per-month day rows, first weekdays and day counts,
 * and the hit test, day cells and run boxes all read these same values, which keeps drawing and
 * clicking in step. A dated period is first turned into a pair of days, which can then be split
 * into week-row boxes.
 */
#include "glance/rules/YearMonthBlocks.h"

#include <algorithm>

namespace glance {

MonthBlocksGeometry ComputeMonthBlocks(int year, int left, int top, int right, int bottom, int digitAscent,
                                       int headingLine, bool across) {
  MonthBlocksGeometry g;
  g.year = year;
  // R: the client shrunk by 5 at the left and top, 6 at the right and 8 at the bottom.
  int rl = left + 5, rt = top + 5, rr = right - 6;
  const int rb = bottom - 8;
  const int A = 7 * digitAscent;
  g.titleBand = {rl, rt, rr, rt + A + 9};
  rt += A + 12;
  const int W = std::max(0, rr - rl - 4);
  const int P = W / 4;
  // Dividing by four leaves up to 3 spare pixels; half of them go to the left of the blocks.
  rl += (W % 4) / 2;
  rr = rl + 4 * (P + 1);
  const int Q = headingLine + 6;
  const int S = std::max(0, rb - rt - Q);
  const int U = std::max(0, (S - 5) / 3);
  // In a low window S - 5 is negative and so is its remainder in C++; adding 3 and reducing again
  // keeps the shift at 0 or 1.
  rt += ((S - 5) % 3 + 3) % 3 / 2;
  const int T = rt + Q;
  g.columnWidth = P;
  g.rowHeight = U;
  g.areaTop = T;
  g.weekdayBand = {rl, rt + 40, rr + 1, T + 42};
  g.monthArea = {rl + 1, T + 43, rr, T + 3 * U + 5};
  for (int m = 0; m < 12; ++m) {
    // June (5) is in column 1, row 1 when months run across, and in column 1, row 2 when they run
    // down.
    const int k = across ? m % 4 : m / 3, j = across ? m / 4 : m % 3;
    BlockBox& b = g.blocks[static_cast<std::size_t>(m)];
    b.left = rl + 1 + k * (P + 1);
    b.right = b.left + P - 2;
    b.top = T + 43 + j * (U - 12);
    b.bottom = b.top + U - 15;
  }
  // The blocks share one size: 7 columns by 7 rows (the name, then six week rows).
  const BlockBox& b0 = g.blocks[0];
  const int width = b0.right - b0.left, height = b0.bottom - b0.top;
  // A cell is at least one pixel each way, since the hit test divides by both sizes.
  g.cellWidth = std::max(1, (width + 1) / 7);
  g.cellHeight = std::max(1, (height + 1) / 7);
  for (int m = 0; m < 12; ++m) {
    const BlockBox& b = g.blocks[static_cast<std::size_t>(m)];
    const int x0 = b.left + (width - 7 * g.cellWidth + 1) / 2;
    const int y0 = b.top + (height - 7 * g.cellHeight + 1) / 2 - 1;
    const int w = WeekdayOf(CivilDate{year, m, 1}), days = DaysInMonthOf(year, m);
    g.firstWeekday[static_cast<std::size_t>(m)] = w;
    g.days[static_cast<std::size_t>(m)] = days;
    BlockBox& rows = g.dayRows[static_cast<std::size_t>(m)];
    rows.left = x0;
    rows.right = x0 + 7 * g.cellWidth;
    rows.top = y0 + g.cellHeight + 1;
    // Only the week rows the month needs are covered: a 31-day month starting on Saturday has (6 +
    // 30) / 7 + 1 = 6, a 28-day one starting on Sunday has 4.
    rows.bottom = rows.top + ((w + days - 1) / 7 + 1) * g.cellHeight;
  }
  return g;
}

BlockDay HitTestMonthsDay(const MonthBlocksGeometry& g, int x, int y) {
  for (int m = 0; m < 12; ++m) {
    const BlockBox& r = g.dayRows[static_cast<std::size_t>(m)];
    // Right and bottom edges are exclusive, so the row and column found below stay within the
    // rectangle.
    if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
    const int row = (y - r.top) / g.cellHeight, column = (x - r.left) / g.cellWidth;
    const int day = column + 7 * row - g.firstWeekday[static_cast<std::size_t>(m)] + 1;
    // The rectangle also holds empty cells before the 1st and after the last day, and these are no
    // day.
    if (day < 1 || day > g.days[static_cast<std::size_t>(m)]) return {};
    return {m, day};
  }
  return {};
}

BlockBox DayCell(const MonthBlocksGeometry& g, int month, int day) {
  const BlockBox& r = g.dayRows[static_cast<std::size_t>(month)];
  // Cells count from the Sunday of the first week: with the 1st on a Wednesday (3), day 10 is cell
  // 12, so row 1, column 5.
  const int cell = g.firstWeekday[static_cast<std::size_t>(month)] + day - 1;
  const int x = r.left + (cell % 7) * g.cellWidth, y = r.top + (cell / 7) * g.cellHeight;
  return {x, y, x + g.cellWidth, y + g.cellHeight};
}

std::vector<BlockBox> DayRunBoxes(const MonthBlocksGeometry& g, BlockDay first, BlockDay last) {
  std::vector<BlockBox> out;
  // An invalid or reversed pair gives no boxes; the loops below index the month tables directly
  // and need valid months.
  if (!first.Valid() || !last.Valid() || BlockDayKey(last) < BlockDayKey(first)) return out;
  for (int m = first.month; m <= last.month; ++m) {
    const int from = m == first.month ? first.day : 1;
    const int to = m == last.month ? last.day : g.days[static_cast<std::size_t>(m)];
    // Week row by week row: from the run's first day in the row (or Sunday) to its last (or Saturday).
    int d = from;
    while (d <= to) {
      const int w = g.firstWeekday[static_cast<std::size_t>(m)];
      const int column = (w + d - 1) % 7;
      // With the 1st on a Wednesday, days 3 to 12 split into 3-4, 5-11 and 12.
      const int rowEnd = std::min(to, d + (6 - column));
      const BlockBox a = DayCell(g, m, d), b = DayCell(g, m, rowEnd);
      out.push_back({a.left, a.top, b.right, b.bottom});
      d = rowEnd + 1;
    }
  }
  return out;
}

bool PeriodBlockDays(const MonthBlocksGeometry& g, int startOffset, int endOffset, BlockDay& first, BlockDay& last) {
  const int yearDays = (g.year % 4 == 0) ? 366 : 365;
  // On false, first and last are left as the caller had them. A period that only partly lies in
  // the year is cut to it below.
  if (endOffset < 0 || startOffset >= yearDays || endOffset < startOffset) return false;
  const CivilDate jan1{g.year, 0, 1};
  const CivilDate a = AddDays(jan1, std::max(startOffset, 0)), b = AddDays(jan1, std::min(endOffset, yearDays - 1));
  first = {a.month, a.day};
  last = b.year == g.year ? BlockDay{b.month, b.day} : BlockDay{11, 31};
  return true;
}

}  // namespace glance
