/*
 * Checks the calendar and time-range rules by calling them directly with plain values, so no
 * window is needed. Dates go in through a helper that takes ordinary years and months, while
 * results are read in the zero-based form of CivilDate. The larger rules use tables of cases.
 */
#include <gtest/gtest.h>

#include "glance/rules/GlanceDates.h"
#include "glance/rules/TimeRangeRules.h"

namespace {

using glance::CivilDate;

// Turns an ordinary date into CivilDate's form: D(2027, 3, 3) becomes {127, 2, 3}.
CivilDate D(int year, int month, int day) { return CivilDate{year - 1900, month - 1, day}; }

TEST(GlanceDates, PageCountsOfEachLayout) {
  struct Case {
    const char* name;
    int layout;
    CivilDate first, last;
    int pages;
  };
  // The count is of pages touched, not of days divided by page length. 3 to 16 March is 14 days,
  // but its first two-week page starts on Sunday 28 February and ends on 13 March, so a second
  // page is needed.
  const Case cases[] = {
      {"two weeks, Wednesday 3 to Tuesday 16", glance::kLayoutTwoWeeks, D(2027, 3, 3), D(2027, 3, 16), 2},
      {"month, January to December", glance::kLayoutMonth, D(2027, 1, 10), D(2027, 12, 2), 12},
      {"month, December 1998 to January 1999", glance::kLayoutMonth, D(1998, 12, 31), D(1999, 1, 1), 2},
      {"one week, a Sunday belongs to the week before", glance::kLayoutWeek, D(2027, 3, 7), D(2027, 3, 8), 2},
      {"six weeks, one day", glance::kLayoutSixWeeks, D(2027, 3, 3), D(2027, 3, 3), 1},
      {"unknown layout", 14000, D(2027, 3, 3), D(2027, 3, 3), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(glance::GlancePageCount(c.layout, c.first, c.last), c.pages) << c.name;
}

TEST(GlanceDates, DaysAndMonthsBetweenHaveNoSign) {
  EXPECT_EQ(glance::DaysBetween(D(2024, 2, 28), D(2024, 3, 1)), 2);
  EXPECT_EQ(glance::DaysBetween(D(2024, 3, 1), D(2024, 2, 28)), 2);
  EXPECT_EQ(glance::DaysBetween(D(1999, 12, 31), D(2000, 1, 1)), 1);
  EXPECT_EQ(glance::DaysBetween(D(2027, 1, 1), D(2028, 1, 1)), 365);
  // Calendar months are compared, not elapsed time, so dates one day apart can still be a month
  // apart.
  EXPECT_EQ(glance::MonthsBetween(D(1999, 1, 1), D(1998, 12, 31)), 1);
}

TEST(GlanceDates, PageStartsMoveBackToTheirDay) {
  // 3 March 2027 is a Wednesday.
  const CivilDate sunday = glance::PageStartOf(glance::kLayoutTwoWeeks, D(2027, 3, 3));
  // Two-week pages start on a Sunday, but one-week pages start on a Monday. Month 1 is February.
  EXPECT_EQ(sunday.day, 28);
  EXPECT_EQ(sunday.month, 1);
  EXPECT_EQ(glance::PageStartOf(glance::kLayoutWeek, D(2027, 3, 7)).day, 1);  // Sunday -> Monday 1st
  EXPECT_EQ(glance::PageStartOf(glance::kLayoutMonth, D(2027, 3, 17)).day, 1);
  EXPECT_EQ(glance::DaysPerPage(glance::kLayoutMonth, D(2028, 2, 1)), 29);
}

TEST(GlanceDates, WeekNumbersCountTheSundaysOfTheYear) {
  EXPECT_EQ(glance::WeekNumberOf(D(2014, 12, 29)), 1);  // Monday 29 December: its Sunday is 4 January
  // The Sunday of this week is 11 January, the second of 2015, hence week 2.
  EXPECT_EQ(glance::WeekNumberOf(D(2015, 1, 5)), 2);
  EXPECT_EQ(glance::WeekNumberOf(D(2027, 1, 1)), 1);
  // The label is cut to its first three letters.
  EXPECT_EQ(glance::WeekNumberText(D(2014, 12, 29), "Week"), "Wee 1");
}

TEST(GlanceDates, DayOfYearTextCountsFromOneAndDaysLeft) {
  EXPECT_EQ(glance::DayOfYearText(D(2027, 1, 1)), "1/364");
  EXPECT_EQ(glance::DayOfYearText(D(2027, 12, 31)), "365/0");
  EXPECT_EQ(glance::DayOfYearText(D(2028, 12, 31)), "366/0");
}

TEST(GlanceTimeRange, TheEndMovesOnAfterTheStart) {
  struct Case {
    int start, end;
    bool quarter;
    int earliest, next;
  };
  // Times are minutes since midnight. An end before the start is lifted first: start 659 with end
  // 600 gives an earliest end of 660, and the step then leads to 690. Half-hour steps stop at
  // 1439, the last minute of the day, while quarter steps stop at 1425.
  const Case cases[] = {
      {600, 610, false, 601, 660},    // 10:10 -> 11:00
      {540, 600, false, 541, 630},    // 10:00 -> 10:30
      {1380, 1420, false, 1381, 1439},  // 23:40 -> 23:59
      {659, 600, false, 660, 690},    // start 10:59: earliest 11:00
      {1439, 1439, false, 1439, 1439},
      {600, 610, true, 615, 630},     // quarter: 10:15 earliest, 10:25 -> 10:30
      {650, 650, true, 660, 675},     // start 10:50 gives 11:00
      {1425, 1430, true, 1425, 1425},  // from 23:45 stays 23:45
  };
  for (const Case& c : cases) {
    const glance::TimeRangeStep step = glance::AdvanceEndMinutes(c.start, c.end, c.quarter);
    EXPECT_EQ(step.earliestEnd, c.earliest) << c.start << " " << c.end;
    EXPECT_EQ(step.end, c.next) << c.start << " " << c.end;
  }
}

}  // namespace
