#include <gtest/gtest.h>

#include "glance/rules/YearMonthBlocks.h"

namespace {

using glance::BlockDay;

glance::MonthBlocksGeometry Blocks2027(bool across) { return glance::ComputeMonthBlocks(127, 0, 0, 900, 640, 8, 13, across); }

// The middle of a day's cell.
BlockDay At(const glance::MonthBlocksGeometry& g, int month, int day) {
  const glance::BlockBox c = glance::DayCell(g, month, day);
  return glance::HitTestMonthsDay(g, (c.left + c.right) / 2, (c.top + c.bottom) / 2);
}

TEST(GlanceYearMonthBlocks, MonthsRunAcrossOrDownAndEveryDayIsFoundWhereItIsDrawn) {
  const auto across = Blocks2027(true), down = Blocks2027(false);
  EXPECT_EQ(across.blocks[1].top, across.blocks[0].top) << "February beside January";
  EXPECT_GT(across.blocks[4].top, across.blocks[0].top) << "May below January";
  EXPECT_EQ(down.blocks[1].left, down.blocks[0].left) << "February below January";
  EXPECT_GT(down.blocks[3].left, down.blocks[0].left) << "April beside January";
  // The third row of blocks ends one unit above the bottom of the month area's frame.
  EXPECT_EQ(across.blocks[11].bottom + 1, across.monthArea.bottom);
  for (const auto* g : {&across, &down})
    for (int m = 0; m < 12; ++m)
      for (int d = 1; d <= g->days[static_cast<std::size_t>(m)]; ++d) {
        const BlockDay hit = At(*g, m, d);
        ASSERT_EQ(hit.month, m);
        ASSERT_EQ(hit.day, d);
      }
  // 1 January 2027 is a Friday: the cells before it hold no day.
  const glance::BlockBox jan = across.dayRows[0];
  EXPECT_FALSE(glance::HitTestMonthsDay(across, jan.left + 1, jan.top + 1).Valid());
  EXPECT_FALSE(glance::HitTestMonthsDay(across, jan.left - 3, jan.top + 1).Valid());
}

TEST(GlanceYearMonthBlocks, ARunIsCoveredWeekRowByWeekRowInEachMonth) {
  const auto g = Blocks2027(true);
  // 28 February (a Sunday) to 3 March: one row in February, one in March.
  const auto boxes = glance::DayRunBoxes(g, {1, 28}, {2, 3});
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].left, glance::DayCell(g, 1, 28).left);
  EXPECT_EQ(boxes[0].right, glance::DayCell(g, 1, 28).right);
  EXPECT_EQ(boxes[1].left, glance::DayCell(g, 2, 1).left);
  EXPECT_EQ(boxes[1].right, glance::DayCell(g, 2, 3).right);
  // A run over a week end breaks at Saturday.
  EXPECT_EQ(glance::DayRunBoxes(g, {2, 5}, {2, 9}).size(), 2u);
  EXPECT_TRUE(glance::DayRunBoxes(g, {2, 9}, {2, 5}).empty());
}

TEST(GlanceYearMonthBlocks, PeriodsAreCutToTheYearShown) {
  const auto g = Blocks2027(true);
  BlockDay a, b;
  ASSERT_TRUE(glance::PeriodBlockDays(g, -10, 5, a, b));
  EXPECT_EQ(a, (BlockDay{0, 1}));
  EXPECT_EQ(b, (BlockDay{0, 6}));
  ASSERT_TRUE(glance::PeriodBlockDays(g, 360, 400, a, b));
  EXPECT_EQ(b, (BlockDay{11, 31}));
  EXPECT_FALSE(glance::PeriodBlockDays(g, 400, 410, a, b));
  EXPECT_FALSE(glance::PeriodBlockDays(g, -20, -1, a, b));
}

}  // namespace
