/*
 * Checks the year grid, in which a month takes two rows, mornings above afternoons, and a day is a
 * column. At turns a month, day and half into the pixel in the middle of that cell and sends it
 * through the hit test; the drag test builds its cells this way, so it fails too when the hit test
 * is wrong. Periods go in as day numbers counted from 0 at 1 January and come back as a first and
 * a last cell.
 */
#include <gtest/gtest.h>

#include "glance/rules/YearGrid.h"

namespace {

using glance::GridCell;

glance::YearGridGeometry Grid2027() { return glance::ComputeYearGrid(127, 0, 0, 801, 500, 12); }

// The middle of a cell.
GridCell At(const glance::YearGridGeometry& g, int month, int day, int half) {
  const int x = g.firstDayX + glance::ColumnOfDay(g, month, day) * g.cell + g.cell / 2;
  const int y = g.gridTop + (2 * month + half) * g.row + g.row / 2;
  return glance::HitTestGridCell(g, x, y);
}

TEST(GlanceYearGrid, HitTestFindsDaysAndRefusesCellsOutsideTheMonth) {
  const auto g = Grid2027();
  EXPECT_EQ(g.cell, 20);
  const GridCell c = At(g, 2, 17, 1);  // 17 March, afternoon
  ASSERT_TRUE(c.Valid());
  // March is month 2 and the afternoon is half 1, so the row is 2 * 2 + 1.
  EXPECT_EQ(c.row, 5);
  const glance::CivilDate d = glance::DayOfCell(g, c);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 17);
  // Before 1 January 2027 (a Friday) the row holds no day.
  EXPECT_FALSE(glance::HitTestGridCell(g, g.firstDayX + 2, g.gridTop + 2).Valid());
  EXPECT_FALSE(glance::HitTestGridCell(g, g.firstDayX + 2, g.gridTop - 3).Valid());
}

TEST(GlanceYearGrid, DragsAskForMorningsWholeDaysOrOpenTheDay) {
  const auto g = Grid2027();
  struct Case {
    const char* name;
    GridCell anchor, end;
    // 1 when both ends are morning cells, 2 when both are afternoon cells, 0 for whole days.
    int kind;
    bool single;
    int firstMonth, firstDay, lastMonth, lastDay;
  };
  // The third drag runs from 10 May back to 2 April; the selection must come out in date order.
  const Case cases[] = {
      {"mornings", At(g, 3, 5, 0), At(g, 3, 9, 0), 1, false, 3, 5, 3, 9},
      {"mixed halves", At(g, 3, 5, 0), At(g, 3, 9, 1), 0, false, 3, 5, 3, 9},
      {"afternoons backwards", At(g, 4, 10, 1), At(g, 3, 2, 1), 2, false, 3, 2, 4, 10},
      {"one cell", At(g, 6, 1, 0), At(g, 6, 1, 0), 1, true, 6, 1, 6, 1},
  };
  for (const Case& c : cases) {
    const glance::GridSelection s = glance::SelectionOf(g, c.anchor, c.end);
    EXPECT_EQ(s.kind, c.kind) << c.name;
    EXPECT_EQ(s.single, c.single) << c.name;
    EXPECT_EQ(s.first.month, c.firstMonth) << c.name;
    EXPECT_EQ(s.first.day, c.firstDay) << c.name;
    EXPECT_EQ(s.last.month, c.lastMonth) << c.name;
    EXPECT_EQ(s.last.day, c.lastDay) << c.name;
  }
}

TEST(GlanceYearGrid, PeriodsAreCutToTheYear) {
  const auto g = glance::ComputeYearGrid(128, 0, 0, 801, 500, 12);  // 2028, a leap year
  GridCell a, b;
  ASSERT_TRUE(glance::PeriodCells(g, 353, 375, 0, a, b));  // 20 December to 10 January
  EXPECT_EQ(glance::DayOfCell(g, b).month, 11);
  EXPECT_EQ(glance::DayOfCell(g, b).day, 31);
  ASSERT_TRUE(glance::PeriodCells(g, -5, 3, 2, a, b));  // began in the year before
  EXPECT_EQ(glance::DayOfCell(g, a).day, 1);
  // Kind 2 asks for afternoons, so the cut start lies in January's second row.
  EXPECT_EQ(a.row, 1);
  ASSERT_TRUE(glance::PeriodCells(g, 360, 400, 1, a, b));
  EXPECT_EQ(glance::DayOfCell(g, b).day, 31);  // the 366th day
  // Kind 1 keeps to mornings: December's first row is 2 * 11.
  EXPECT_EQ(b.row, 22);
  // The last day number of a leap year is 365, so nothing of this period is left.
  EXPECT_FALSE(glance::PeriodCells(g, 400, 410, 0, a, b));
}

}  // namespace
