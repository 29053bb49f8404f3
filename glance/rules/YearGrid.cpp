/*
 * Lays out a year as a grid and converts between points, cells, dates and day offsets. The
 * geometry is computed first, and the other functions read its month tables, so it must belong to
 * the year shown. A drag runs from hit test to cells to a selection, while a stored period runs
 * the other way, from offsets to cells.
 */
#include "glance/rules/YearGrid.h"

#include <algorithm>

namespace glance {

YearGridGeometry ComputeYearGrid(int year, int left, int top, int right, int bottom, int headingHeight) {
  YearGridGeometry g;
  g.year = year;
  const int width = right - left, height = bottom - top;
  g.headerHeight = headingHeight * 3 / 2;
  // The 40 columns are 3 to the left of the days plus 37 day columns, enough for a 31-day month
  // starting on Saturday (6 + 31). The minimum of 1 keeps the hit test from dividing by zero.
  g.cell = std::max(1, (width + 1) / 40);
  g.row = std::max(1, (height - g.headerHeight + 1) / 24);
  g.gridLeft = left + (width - 40 * g.cell + 1) / 2;
  g.headerTop = top + (height - g.headerHeight - 24 * g.row) / 2;
  g.gridTop = g.headerTop + g.headerHeight;
  g.gridBottom = g.gridTop + 24 * g.row - 1;
  g.halfX = g.gridLeft + 2 * g.cell;
  g.firstDayX = g.gridLeft + 3 * g.cell;
  g.gridRight = g.gridLeft + 40 * g.cell - 1;
  for (int m = 0; m < 12; ++m) {
    g.firstWeekday[m] = WeekdayOf(CivilDate{year, m, 1});
    g.days[m] = DaysInMonthOf(year, m);
    g.monthLeft[m] = g.gridLeft + g.cell * (g.firstWeekday[m] + 3);
    g.monthRight[m] = g.firstDayX + (g.firstWeekday[m] + g.days[m]) * g.cell - 1;
  }
  return g;
}

GridCell HitTestGridCell(const YearGridGeometry& g, int x, int y) {
  if (y < g.gridTop || y > g.gridBottom) return {};
  const int month = (y - g.gridTop) / (2 * g.row);
  // The month is checked before it indexes the tables; blank cells before the 1st and after the
  // last day count as misses.
  if (month < 0 || month > 11 || x < g.monthLeft[month] || x > g.monthRight[month]) return {};
  return GridCell{(y - g.gridTop) / g.row, (x - g.firstDayX) / g.cell};
}

// A month takes 74 keys, 37 columns of two halves: row 5, column 10 gives 2 * 74 + 20 + 1 = 169.
int CellKey(const GridCell& c) { return (c.row / 2) * 74 + c.column * 2 + (c.row % 2); }

CivilDate DayOfCell(const YearGridGeometry& g, const GridCell& c) {
  const int month = std::clamp(c.row / 2, 0, 11);
  // Columns outside the month give its nearest day, so the date is valid for a blank cell too.
  const int day = std::clamp(c.column - g.firstWeekday[month] + 1, 1, g.days[month]);
  return CivilDate{g.year, month, day};
}

int ColumnOfDay(const YearGridGeometry& g, int month, int day) { return g.firstWeekday[month] + day - 1; }

GridSelection SelectionOf(const YearGridGeometry& g, const GridCell& anchor, const GridCell& end) {
  GridSelection s;
  // A backward drag is swapped here, so first is never later than last.
  const bool forward = CellKey(anchor) <= CellKey(end);
  const GridCell& a = forward ? anchor : end;
  const GridCell& b = forward ? end : anchor;
  s.first = DayOfCell(g, a);
  s.last = DayOfCell(g, b);
  const bool firstHalves = anchor.row % 2 == 0 && end.row % 2 == 0;
  const bool secondHalves = anchor.row % 2 == 1 && end.row % 2 == 1;
  // Mixed halves mean whole days, even when both cells lie on the same day.
  s.kind = firstHalves ? 1 : secondHalves ? 2 : 0;
  s.single = anchor == end;
  return s;
}

bool PeriodCells(const YearGridGeometry& g, int startOffset, int endOffset, int kind, GridCell& first, GridCell& last) {
  const int lastDayOffset = (g.year % 4 == 0) ? 365 : 364;
  if (endOffset < 0 || startOffset > lastDayOffset) return false;
  const CivilDate jan1{g.year, 0, 1};
  const CivilDate a = AddDays(jan1, std::max(startOffset, 0));
  CivilDate b = AddDays(jan1, std::min(endOffset, lastDayOffset));
  if (b.year != a.year) b = CivilDate{g.year, 11, 31};
  // Only afternoons start in the second-half row and only mornings end in the first-half row.
  // Whole days at offsets 31 to 32 run from row 2 to row 3 in February.
  first = GridCell{2 * a.month + (kind == 2 ? 1 : 0), ColumnOfDay(g, a.month, a.day)};
  last = GridCell{2 * b.month + (kind == 1 ? 0 : 1), ColumnOfDay(g, b.month, b.day)};
  return true;
}

}  // namespace glance
