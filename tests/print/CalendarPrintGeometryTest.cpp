// Where the calendar's planner pages put things, in points at 600 dpi with offsets 0, against
// the paper's figures; offsets in hundredths; the ranges the dialogs propose.
#include <gtest/gtest.h>

#include "frame/FrameState.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/Modules.h"
#include "print/views/ViewPageGeometry.h"
#include "print/views/ViewPageParts.h"
#include "print/views/ViewPrintDialogs.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace print;

double Pt(int units) { return units * 72.0 / 600.0; }

TimeValue Day(int y, int m, int d, int sec = 1) {
  TimeFields f{};
  f.tm_sec = sec;
  f.tm_mday = d;
  f.tm_mon = m - 1;
  f.tm_year = y - 1900;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

class PrintCalendarGeometry : public ::testing::Test {
 protected:
  void SetUp() override { frame::Frame().resources = LoadLibraryA("uitext.dll"); }
  planner_test::TempCalendar calendar_;  // UTC and temporary folders
};

TEST_F(PrintCalendarGeometry, DayPageLayoutZeroPlacesItsScheduleAtThePapersFigures) {
  PrintCommandSettings s;
  const ScheduleArea a = DayPageScheduleGeometry(600, 600, s);
  ASSERT_EQ(a.lines.size(), 38u);
  EXPECT_NEAR(Pt(a.left), 312.48, 0.01);
  EXPECT_NEAR(Pt(a.lines[0]), 59.04, 0.01);
  EXPECT_EQ(a.bottom - a.lines[0], 8 * 600 + 7);
  // 11:45 (line 15) to 12:00 (line 16): one plain step; the afternoon lies 7 units lower.
  EXPECT_EQ(a.lines[16] - a.lines[15], 100);
  EXPECT_EQ(a.lines[18] - a.lines[17], 200 + 7);
  const SlotMask mask = DayPageSlotMask(s);
  EXPECT_EQ(mask[47], 1);
  EXPECT_EQ(mask[48], 1);
  EXPECT_EQ(mask[49], 0);
  EXPECT_EQ(mask[50], 1);
  EXPECT_EQ(mask[72], 0);
  s.flags = 4;
  EXPECT_EQ(DayPageScheduleGeometry(600, 600, s).lines.size(), 44u);
  EXPECT_EQ(DayPageCallRows(s), 0) << "layouts 3-5 print no calls";
}

TEST_F(PrintCalendarGeometry, DayPageOffsetsFollowTheLayoutGroupAndTheSide) {
  PrintCommandSettings s;
  s.offsets[CommandOffsetIndex(1, 1, false)] = 10;  // group 1, pair 1
  s.offsets[CommandOffsetIndex(1, 2, false)] = -20;  // group 1, pair 2
  s.flags = 4;                                        // layout 4, flag clear: pair 2
  EXPECT_EQ(DayPageOffsets(s).x, -20);
  s.flags = 4 | kCommandFirstRadio;
  EXPECT_EQ(DayPageOffsets(s).x, 10);
  s.flags = 1;  // layouts 0-2 always take pair 1
  EXPECT_EQ(DayPageOffsets(s).x, 10);
  EXPECT_EQ(CommandLayoutGroup(4), 1);
  EXPECT_EQ(CommandLayoutGroup(1), 1);
}

TEST_F(PrintCalendarGeometry, DayViewAndWeekSpreadBoxesSitAtThePapersFigures) {
  CalendarViewPrintSettings v;
  const DayViewPageGeometry d = DayViewGeometry(600, 600, v, false);
  EXPECT_NEAR(Pt(d.schedule.left), 50.4, 0.01);
  EXPECT_NEAR(Pt(d.schedule.lines[0]), 84.96, 0.01);
  EXPECT_EQ(d.schedule.lines.size(), 64u);
  EXPECT_NEAR(Pt(DayViewGeometry(600, 600, v, true).schedule.left), 79.2, 0.01);
  PrintCommandSettings s;
  const WeekSpreadBoxes w = WeekSpreadGeometry(600, 600, s);
  EXPECT_NEAR(Pt(w.schedule[0].left), 36, 0.01);
  EXPECT_NEAR(Pt(w.schedule[0].right), 266.4, 0.01);
  EXPECT_NEAR(Pt(w.schedule[0].top), 90, 0.01);
  EXPECT_NEAR(Pt(w.schedule[0].bottom), 291.6, 0.01);
  EXPECT_NEAR(Pt(w.schedule[6].top), 691.2, 0.01);
  EXPECT_NEAR(Pt(w.schedule[6].bottom), 770.4, 0.01);
  EXPECT_EQ(w.schedule[6].lines, 5);
  // The first line unit of a weekday box stays empty.
  const std::vector<int> lines = WeekSpreadLines(w.schedule[0]);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], w.schedule[0].top + (w.schedule[0].bottom - w.schedule[0].top) / 13);
}

TEST_F(PrintCalendarGeometry, AThirtyOneDayMonthFromASundayUsesASixthRow) {
  // Month spreads of the print command.
  PrintCommandSettings s;
  const MonthSpreadPage left = MonthSpreadGeometry(600, 600, s, 6, 31, true);
  const int z = 90 * 600 / 100, band = 30 * 600 / 100;
  // Days 30 and 31 (a Monday and a Tuesday) sit in the lower part of the cells of 23 and 24.
  EXPECT_EQ(left.cells[29].left, left.cells[22].left);
  EXPECT_EQ(left.cells[29].top, left.gridTop + 4 * 1200 + z + band);
  EXPECT_EQ(left.cells[22].bottom, left.cells[22].top + z);
  EXPECT_TRUE(left.cells[29].onPage);
  EXPECT_FALSE(left.cells[0].onPage);
  // 30 days from a Sunday: only day 30 below; 28 days from a Monday: four rows.
  const MonthSpreadPage thirty = MonthSpreadGeometry(600, 600, s, 6, 30, true);
  EXPECT_EQ(thirty.cells[22].bottom, thirty.cells[22].top + z);
  EXPECT_NE(thirty.cells[23].bottom, thirty.cells[23].top + z);
  // Month view pages of the view print command: the same month gets row 5.
  const std::vector<PageDayBox> cells = LayoutMonthViewDays(600, 600, 0, 0, 6, 31, true, 0);
  EXPECT_EQ(cells[29].top, 855 * 600 / 100);
  EXPECT_EQ(cells[22].bottom - cells[22].top, 68 * 600 / 100);
  EXPECT_EQ(cells[21].bottom - cells[21].top, 165 * 600 / 100);
  // Layout 2 puts Saturday above Sunday in one cell place.
  const std::vector<PageDayBox> small = LayoutMonthViewDays(600, 600, 0, 0, 0, 28, false, 2);
  EXPECT_EQ(small[6].left, small[5].left);
  EXPECT_LE(small[5].bottom, small[6].top);
}

TEST_F(PrintCalendarGeometry, OffsetsRoundHalvesAwayFromZero) {
  const struct { double inches; int hundredths; } cases[] = {
      {-0.125, -13}, {0.125, 13}, {0.004, 0}, {0.005, 1}, {-0.004, 0}, {1e9, 32767}, {-1e9, -32768}};
  for (const auto& c : cases) EXPECT_EQ(OffsetHundredths(c.inches), c.hundredths) << c.inches;
}

TEST_F(PrintCalendarGeometry, TheDialogsProposeTheShownDaysWeekOrMonth) {
  TimeValue first = 0, last = 0;
  ProposedPrintRange(Day(2027, 3, 7, 40000), 0x3000, &first, &last);  // a Sunday
  EXPECT_EQ(first, Day(2027, 3, 1));
  EXPECT_EQ(last, Day(2027, 3, 7));
  ProposedPrintRange(Day(2028, 2, 10), 0x4000, &first, &last);
  EXPECT_EQ(first, Day(2028, 2, 1));
  EXPECT_EQ(last, Day(2028, 2, 29));
  ProposedPrintRange(Day(2028, 2, 10), 0x1000, &first, &last);
  EXPECT_EQ(first, Day(2028, 2, 10));
  EXPECT_EQ(last, first);
}

TEST_F(PrintCalendarGeometry, WeekHeadingsNameBothYearsOrBothMonthsWhenTheWeekCrossesThem) {
  EXPECT_EQ(WeekHeadingText(Day(2025, 12, 29)), "December 29, 2025-January 4, 2026");
  EXPECT_EQ(WeekHeadingText(Day(2025, 1, 27)), "January 27-February 2, 2025");
  EXPECT_EQ(WeekHeadingText(Day(2027, 3, 1)), "March 1-7, 2027");
}

}  // namespace
