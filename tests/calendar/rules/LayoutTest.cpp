// Placing the panes, the month strip and the selectors; the column limits; splitter drags.
#include <gtest/gtest.h>

#include "calendar/rules/PaneLayout.h"

namespace {

using cal::PaneRect;

// Checks the pixel arithmetic of the calendar window with plain rectangles and no window. Most
// tests set splits and ratios in a CalendarLayout, pass it with an area and metrics to a layout
// function, and compare the rectangles written back into it. Splitter hits and month strip places
// are worked out from those rectangles, so they must be filled first, by a layout call or by hand.
// Row unit 17 gives a strip of 98 and a least pane height of 22, which recur in the sums below.
TEST(CalendarPaneLayout, TheRowUnitIs19OnlyAt120Dpi) {
  EXPECT_EQ(cal::MetricsForDpi(96).rowUnit, 17);
  EXPECT_EQ(cal::MetricsForDpi(120).rowUnit, 19);
  EXPECT_EQ(cal::MetricsForDpi(144).rowUnit, 17);
  const cal::LayoutMetrics m = cal::MetricsForDpi(120);
  EXPECT_EQ(m.MonthStrip(), 106);
  EXPECT_EQ(m.MinPane(), 24);
  EXPECT_EQ(m.SelectorHeight(), 16);
  EXPECT_EQ(m.SelectorGap(), 3);
}

TEST(CalendarPaneLayout, ThePaneAreaIsInsetUnderTheToolbar) {
  // The inset is 6 on each side, and the toolbar adds 22 at the top: 6 + 22 = 28.
  EXPECT_EQ(cal::InsetCalendarClientRect({0, 0, 800, 600}, true), (PaneRect{6, 28, 794, 594}));
  EXPECT_EQ(cal::InsetCalendarClientRect({0, 0, 800, 600}, false), (PaneRect{6, 6, 794, 594}));
}

TEST(CalendarPaneLayout, TwoColumnsFromTheRatios) {
  cal::CalendarLayout l;
  l.leftSplit = 0.5;
  l.columnRatio = 0.5;
  const cal::LayoutMetrics m;
  std::array<cal::WindowPlace, 4> places{};
  const PaneRect area{6, 28, 806, 628};  // 800 x 600
  cal::LayoutCalendarPanes(l, area, cal::kLayoutBoth, m, places);
  // v = 400; left column x = 7, width 400 - 2 - 3 + 1 = 396; free height 600 - 8 - 98 = 494.
  EXPECT_EQ(l.rects[0], (PaneRect{7, 126, 403, 126 + 247}));
  // The strip takes 28 to 126, half of the free 494 is 247, and a gap of 8 lies between the panes,
  // so the second one ends exactly at the area's bottom, 628.
  EXPECT_EQ(l.rects[1], (PaneRect{7, 126 + 247 + 8, 403, 126 + 247 + 8 + 247}));
  // Right column x = 6 + 400 + 2 + 3 - 1 = 410, width 800 - 400 - 2 - 3 + 1 = 396.
  EXPECT_EQ(l.rects[2], (PaneRect{410, 30, 806, 628}));
  EXPECT_EQ(places[2].height, 598);
  // Right split 0.9999: position 4 is an 8-pixel slot at the bottom.
  EXPECT_EQ(places[3].height, 8);
  EXPECT_EQ(places[3].y, 28 + 2 + 600 - 8);
}

TEST(CalendarPaneLayout, TooLittleRoomCollapsesPosition2) {
  cal::CalendarLayout l;
  l.leftSplit = 0.95;
  std::array<cal::WindowPlace, 4> places{};
  const PaneRect area{6, 28, 806, 328};  // free height 300 - 8 - 98 = 194; 5% is below 22
  cal::LayoutCalendarPanes(l, area, cal::kLayoutLeft, cal::LayoutMetrics{}, places);
  // Position 2 would get 0.05 x 194 = 9 pixels, so position 1 takes the whole free height and
  // position 2 becomes an empty rectangle at the bottom, 328.
  EXPECT_EQ(l.rects[0].Height(), 194);
  EXPECT_EQ(l.rects[1].Height(), 0);
  EXPECT_EQ(l.rects[1].top, area.bottom);
}

TEST(CalendarPaneLayout, ANarrowAreaCutsTheLeftColumn260PixelsBeforeTheEdge) {
  cal::CalendarLayout l;
  l.columnRatio = 0.9;
  std::array<cal::WindowPlace, 4> places{};
  const PaneRect area{6, 28, 406, 528};  // 400 wide, under 460
  cal::LayoutCalendarPanes(l, area, cal::kLayoutBoth, cal::LayoutMetrics{}, places);
  // A ratio of 0.9 would leave the right column 40 pixels. The cut uses 406 - 260 = 146 in place
  // of 360, which puts the right edge at 149 and the width at 142, less than the 200 kept in wider
  // areas.
  EXPECT_EQ(l.rects[0].right, 7 + (406 - 260) - 2 - 3 + 1);
  EXPECT_LT(l.rects[0].Width(), 200);
}

TEST(CalendarPaneLayout, ColumnRatioLimits) {
  cal::CalendarLayout l;
  l.columnRatio = 0.9;
  cal::ClampColumnRatio(l, {6, 28, 1006, 600});  // d = 900 > 1006 - 260
  // The limit is 746 and half a pixel comes off it: 745.5 / 1000 = 0.7455. The lower limit of 200
  // works the same way and gives 0.1995.
  EXPECT_DOUBLE_EQ(l.columnRatio, (1006 - 260 - 0.5) / 1000.0);
  l.columnRatio = 0.1;
  cal::ClampColumnRatio(l, {6, 28, 1006, 600});
  EXPECT_DOUBLE_EQ(l.columnRatio, 199.5 / 1000.0);
  l.columnRatio = 0.5;
  cal::ClampColumnRatio(l, {6, 28, 1006, 600});
  EXPECT_EQ(l.columnRatio, 0.5);
  l.columnRatio = 0.5;
  // A width of 0 cannot be divided by, so the ratio falls back to 0.4 and the result stays usable.
  cal::ClampColumnRatio(l, {0, 0, 0, 0});  // minimised: unusable
  EXPECT_EQ(l.columnRatio, 0.4);
}

TEST(CalendarPaneLayout, TheMonthStripShowsAsManyMonthsAsFit) {
  cal::CalendarLayout l;
  l.rects[0] = {7, 126, 403, 373};
  const cal::MonthStripPlaces wide = cal::LayoutMonthStrip(l, {6, 28, 806, 628}, cal::LayoutMetrics{});
  // The strip is one pixel inside the left pane on both sides, 8 to 402, and ends at 119, above
  // the pane's top of 126.
  EXPECT_EQ(wide.strip, (PaneRect{8, 30, 402, 28 + 98 - 5 - 2}));
  EXPECT_EQ(wide.shown, 3);  // 394 / 120
  EXPECT_EQ(wide.arrowStyle[0], 4112);
  EXPECT_EQ(wide.arrowStyle[2], 4128);
  // Three months share 394 pixels, 131 each by integer division; the second starts one pixel after
  // the first, at 140.
  EXPECT_EQ(wide.cells[1].left, 8 + 131 + 1);
  EXPECT_EQ(wide.cells[3], PaneRect{});
  l.rects[0] = {7, 126, 240, 373};  // a strip under 240 pixels: the big month alone
  const cal::MonthStripPlaces narrow = cal::LayoutMonthStrip(l, {6, 28, 806, 628}, cal::LayoutMetrics{});
  EXPECT_EQ(narrow.shown, 1);
  // A lone month carries 4144, which is 4112 and 4128 combined bit by bit, the styles that the
  // first and third months have above.
  EXPECT_EQ(narrow.arrowStyle[0], 4144);
}

TEST(CalendarPaneLayout, SplittersAreHitBetweenTheirPanesAndDragWithinLimits) {
  cal::CalendarLayout l;
  const cal::LayoutMetrics m;
  const PaneRect area{6, 28, 806, 628};
  std::array<cal::WindowPlace, 4> places{};
  l.leftSplit = 0.5;
  l.rightSplit = 0.5;
  cal::LayoutCalendarPanes(l, area, cal::kLayoutBoth, m, places);
  // The panes end at 373 and start again at 381, so the middle of the gap is 377.
  const int between = (l.rects[0].bottom + l.rects[1].top) / 2;
  EXPECT_EQ(cal::HitSplitter(l, area, 100, between), cal::kSplitLeft);
  EXPECT_EQ(cal::HitSplitter(l, area, 100, l.rects[0].top + 10), 0);
  EXPECT_EQ(cal::HitSplitter(l, area, (l.rects[0].right + l.rects[2].left) / 2, 300), cal::kSplitColumn);
  EXPECT_EQ(cal::HitSplitter(l, area, 500, (l.rects[2].bottom + l.rects[3].top) / 2), 0)
      << "position 3 reaches the bottom: its splitter is the slot's top line only";
  // The left splitter cannot rise above the month strip plus the least pane height: 28 + 98 + 22 =
  // 148.
  EXPECT_EQ(cal::LimitSplitterDrag(cal::kSplitLeft, area, m, 0), 28 + 22 + 98);
  EXPECT_EQ(cal::LimitSplitterDrag(cal::kSplitRight, area, m, 700), 628 - 8);
  // The left column keeps 200 pixels, 6 + 200 = 206, and the right one 260, so a drag to 800 stops
  // at 546.
  EXPECT_EQ(cal::LimitSplitterDrag(cal::kSplitColumn, area, m, 10), 206);
  EXPECT_EQ(cal::LimitSplitterDrag(cal::kSplitColumn, area, m, 800), 806 - 260);
  cal::SplitMemory previous;
  ASSERT_TRUE(cal::ApplySplitterDrag(l, area, m, cal::kSplitLeft, 100, l.rects[0].top + 247, previous));
  // The split is the distance from the first pane's top over the free height of 494, not over the
  // whole area; the value held before the drag goes into previous.
  EXPECT_DOUBLE_EQ(l.leftSplit, 247.0 / 494.0);
  EXPECT_EQ(previous.leftSplit, 0.5);
  // A column drag of less than half a row changes nothing.
  EXPECT_FALSE(cal::ApplySplitterDrag(l, area, m, 3, l.rects[2].left + 7, 300, previous));
  ASSERT_TRUE(cal::ApplySplitterDrag(l, area, m, 3, 326, 300, previous));
  // The ratio is measured from the area's left edge: 326 - 6 = 320 of 800 pixels.
  EXPECT_DOUBLE_EQ(l.columnRatio, 320.0 / 800.0);
}

TEST(CalendarPaneLayout, SelectorsSitAtTheLeftOfTheMonthStrip) {
  cal::CalendarLayout l;
  l.columnRatio = 0.5;
  const cal::SelectorPlaces s = cal::PlaceSelectors(l, {6, 28, 806, 628}, cal::LayoutMetrics{});
  EXPECT_EQ(s.month.width, static_cast<int>(400 * 0.44));
  EXPECT_EQ(s.month.x, 11);
  EXPECT_EQ(s.month.height, 15);  // (4 x 17 + 3) / 5 + 1
  // The year selector's top is at 102. The month selector's is at 85 and it is 15 high, so it ends
  // at 100, two pixels above the year.
  EXPECT_EQ(s.year.y, 28 + 98 - 15 - 9);
  EXPECT_EQ(s.month.y, 28 + 98 - 30 - 5 - 3 - 3);
}

}  // namespace
