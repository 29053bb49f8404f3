/*
 * Checks how periods of several days become bars laid across day boxes. The boxes come from the
 * real week layout or are written out by hand, as parallel lists of edges indexed by day. A bar
 * runs on while boxes lie level and breaks where the next one starts at another height. The layout
 * call also moves the tops of the boxes down past the bars, so later content can start below them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "glance/rules/GlanceLayoutTable.h"
#include "glance/rules/PeriodBanners.h"

namespace {

using glance::BannerPeriod;

// The day bodies of a screen week (Monday to Sunday) from the layout table.
struct Boxes {
  std::vector<int> lefts, rights, tops, bottoms;
};
Boxes WeekBoxes() {
  glance::GlanceLayoutInput in;
  in.kind = 14502;
  in.contentRight = 800;
  in.contentBottom = 600;
  in.titleWidth = 100;
  in.smallFontAscent = 7;
  in.headingHeight = 14;
  std::vector<glance::GlanceLayoutRecord> table;
  glance::ComputeGlanceLayout(in, table);
  Boxes b;
  // Records 8 to 14 are the day bodies, so index 0 is Monday and 6 is Sunday.
  for (int d = 8; d < 15; ++d) {
    b.lefts.push_back(table[d].x);
    b.rights.push_back(table[d].x + table[d].width);
    b.tops.push_back(table[d].y);
    b.bottoms.push_back(table[d].y + table[d].height);
  }
  return b;
}

TEST(GlancePeriodBanners, ThursdayToSundayInTheWeekGivesTwoBars) {
  Boxes b = WeekBoxes();
  // The period runs from day 3 to day 6, both included.
  const std::vector<BannerPeriod> periods = {{3, 6, "Trip", 4}};
  const auto bars = glance::LayoutPeriodBanners(periods, b.lefts, b.rights, b.tops, b.bottoms, 10, 6, 12);
  ASSERT_EQ(bars.size(), 2u);
  // Thursday to Saturday: Saturday's box starts level with Friday's.
  EXPECT_EQ(bars[0].left, b.lefts[3] + 10);
  EXPECT_EQ(bars[0].right, b.rights[5]);
  // Only the true start and end of a period are indented. The break between Saturday and Sunday is
  // neither, so both bars run to the box edge there.
  EXPECT_TRUE(bars[0].indentLeft);
  EXPECT_FALSE(bars[0].indentRight);
  // Sunday alone, its end indented.
  EXPECT_EQ(bars[1].left, b.lefts[6]);
  EXPECT_EQ(bars[1].right, b.rights[6] - 10);
  EXPECT_FALSE(bars[1].indentLeft);
  EXPECT_TRUE(bars[1].indentRight);
}

TEST(GlancePeriodBanners, APeriodAcrossARowEndBreaksAndOneOutsideHasNoIndents) {
  // Two rows of three boxes.
  std::vector<int> lefts = {0, 100, 200, 0, 100, 200}, rights = {100, 200, 300, 100, 200, 300};
  std::vector<int> tops = {0, 0, 0, 100, 100, 100}, bottoms = {100, 100, 100, 200, 200, 200};
  // The period starts before the first box and ends after the last, so neither end is visible and
  // no edge is indented.
  const std::vector<BannerPeriod> periods = {{-2, 9, "Long", 1}};
  const auto bars = glance::LayoutPeriodBanners(periods, lefts, rights, tops, bottoms, 10, 6, 12);
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0].left, 0);
  EXPECT_EQ(bars[0].right, 300);
  EXPECT_EQ(bars[1].top, 100);
  EXPECT_FALSE(bars[1].indentRight);
  // One bar takes 6 + 12 = 18 from the box, moving its top from 100 to 118.
  EXPECT_EQ(tops[4], 118);
}

TEST(GlancePeriodBanners, ABoxWithoutRoomSkipsTheBarButStillMovesDown) {
  std::vector<int> lefts = {0}, rights = {100}, tops = {0}, bottoms = {30};
  const std::vector<BannerPeriod> periods = {{0, 0, "A", 2}, {0, 0, "B", 3}, {0, 0, "C", 5}};
  const auto bars = glance::LayoutPeriodBanners(periods, lefts, rights, tops, bottoms, 10, 6, 12);
  EXPECT_EQ(bars.size(), 2u);  // the third lane would start at 36, past the box's bottom
  // All three periods count, including the one without a bar: 3 * 18 = 54, which is below the
  // bottom of the box at 30.
  EXPECT_EQ(tops[0], 54);
  EXPECT_TRUE(glance::IsDarkPeriodColour(5));
  EXPECT_FALSE(glance::IsDarkPeriodColour(4));
  EXPECT_EQ(glance::PeriodColour(12), 0xFF0000u);
}

}  // namespace
