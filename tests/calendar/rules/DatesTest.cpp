// Stepping by months and years, month lengths and first weekdays, the 42 cells of a month grid,
// and day comparison.
#include "RulesTestSupport.h"

#include "calendar/rules/CalendarIds.h"
#include "platform/maker/ZnTime.h"

namespace rules_test {
namespace {

using CalendarDates = RulesTest;

// Checks the date arithmetic with tables of civil dates and expected results. Each case is turned
// into a time value by At, passed to the calendar function and split back into local fields, so
// the checks depend on the zone set by the fixture or by the test itself. The cases hold years and
// months as people write them, while the time fields count years from 1900 and months from 0.
// Month grids are checked by cell index, with Sunday as the first column.
struct StepCase {
  const char* name;
  int y, m, d;
  int unit, n;
  int wy, wm, wd;
};

TEST_F(CalendarDates, AddMonthsClampsTheDayAndStaysWithinTheWorkingYears) {
  const StepCase cases[] = {
      {"31 January plus a month is the end of February", 2009, 1, 31, cal::kUnitMonths, 1, 2009, 2, 28},
      {"in a leap year that end is the 29th", 2008, 1, 31, cal::kUnitMonths, 1, 2008, 2, 29},
      {"29 February 2008 plus a year is 28 February 2009", 2008, 2, 29, cal::kUnitYears, 1, 2009, 2, 28},
      {"a month back across a year", 2010, 1, 15, cal::kUnitMonths, -1, 2009, 12, 15},
      {"31 March minus a month", 2010, 3, 31, cal::kUnitMonths, -1, 2010, 2, 28},
      {"December 2029 plus a month is refused", 2029, 12, 10, cal::kUnitMonths, 1, 2029, 12, 10},
      {"January 1980 minus a month is refused", 1980, 1, 10, cal::kUnitMonths, -1, 1980, 1, 10},
      {"2029 plus a year is refused", 2029, 6, 1, cal::kUnitYears, 1, 2029, 6, 1},
      {"thirteen months ahead", 2000, 11, 30, cal::kUnitMonths, 13, 2001, 12, 30},
  };
  for (const StepCase& c : cases) {
    // An uneven time of day, 09:41:07, shows up any loss of hours, minutes or seconds; a refused
    // step must return the input with that time too.
    const TimeValue t = At(c.y, c.m, c.d, 9, 41, 7);
    const TimeValue r = cal::AddMonths(t, c.unit, c.n);
    TimeFields f = *ZnLocalTime(&r);
    EXPECT_EQ(f.tm_year + 1900, c.wy) << c.name;
    EXPECT_EQ(f.tm_mon + 1, c.wm) << c.name;
    EXPECT_EQ(f.tm_mday, c.wd) << c.name;
    EXPECT_EQ(f.tm_hour * 3600 + f.tm_min * 60 + f.tm_sec, 9 * 3600 + 41 * 60 + 7) << c.name << ": time of day kept";
  }
}

TEST_F(CalendarDates, AddMonthsKeepsTheTimeOfDayAcrossASummerTimeChange) {
  // The zone must be set before At, which converts with the zone in force. Adding 31 x 86400
  // seconds would give 11:00 in April, so the step has to work on local fields to keep 10:00.
  UseZone("Europe/Berlin");
  const TimeValue t = At(2010, 3, 15, 10, 0, 0);  // winter time; 15 April is summer time
  const TimeValue r = cal::AddMonths(t, cal::kUnitMonths, 1);
  TimeFields f = *ZnLocalTime(&r);
  EXPECT_EQ(f.tm_mon, 3);
  EXPECT_EQ(f.tm_hour, 10);
}

TEST_F(CalendarDates, MonthLengthsAndFirstWeekdays) {
  const TimeValue feb2008 = At(2008, 2, 10);
  EXPECT_EQ(cal::DaysInMonth(feb2008, 0), 29);
  // The second argument counts months from the given date and may cross a year: -1 is January
  // 2008, 12 is February 2009 with 28 days, 2 is April.
  EXPECT_EQ(cal::DaysInMonth(feb2008, -1), 31);
  EXPECT_EQ(cal::DaysInMonth(feb2008, 12), 28);
  EXPECT_EQ(cal::DaysInMonth(feb2008, 2), 30);
  // Weekdays run from 0 for Sunday to 6 for Saturday, and the day within the month has no effect
  // on the result.
  EXPECT_EQ(cal::FirstWeekdayOfMonth(At(1990, 7, 20)), 0);   // July 1990 starts on a Sunday
  EXPECT_EQ(cal::FirstWeekdayOfMonth(At(2010, 1, 31)), 5);   // a Friday
  EXPECT_EQ(cal::FirstWeekdayOfMonth(At(2011, 1, 2)), 6);    // a Saturday
}

struct CellsCase {
  const char* name;
  int y, m, d;
  // The last cell is the first plus the month's length less one: 5 + 31 - 1 = 35. Cell 0 before a
  // Friday start shows 31 - 5 + 1 = 27 December; the 0 of a Sunday start is not checked.
  int firstCell, lastCell, previousDayInCell0;
};

TEST_F(CalendarDates, MonthCellsForSundayFridayAndSaturdayStarts) {
  const CellsCase cases[] = {
      {"a Sunday start begins in cell 0", 1990, 7, 4, 0, 30, 0},
      {"a 31-day Friday start reaches the sixth row", 2010, 1, 4, 5, 35, 27},
      {"a 31-day Saturday start ends in the sixth row", 2011, 1, 4, 6, 36, 26},
  };
  for (const CellsCase& c : cases) {
    const cal::MonthCells cells = cal::FillMonthCells(At(c.y, c.m, c.d), true);
    EXPECT_EQ(cells[static_cast<size_t>(c.firstCell)].day, 1) << c.name;
    EXPECT_EQ(cells[static_cast<size_t>(c.lastCell)].day, 31) << c.name;
    EXPECT_EQ(cells[static_cast<size_t>(c.lastCell) + 1].day, 1) << c.name << ": the next month follows";
    EXPECT_EQ(cells[static_cast<size_t>(c.lastCell) + 1].state, 0) << c.name;
    if (c.firstCell > 0) {
      EXPECT_EQ(cells[0].day, c.previousDayInCell0) << c.name;
      EXPECT_EQ(cells[0].state, 0) << c.name;
    }
    // Day d sits at firstCell + d - 1, so 4 January 2010 is in cell 8. State 1 marks the selected
    // day, 2 another day of the month and 0 a day of a neighbouring month.
    EXPECT_EQ(cells[static_cast<size_t>(c.firstCell + c.d - 1)].state, 1) << c.name << ": the shown day is selected";
    EXPECT_EQ(cells[static_cast<size_t>(c.firstCell + c.d)].state, 2) << c.name;
  }
  EXPECT_GE(cal::FillMonthCells(At(2010, 1, 31), true)[35].day, 31);  // the sixth row is used
  // July 1990 starts in cell 0, so cell 3 is the 4th, the very day passed in; it still gets state
  // 2.
  const cal::MonthCells plain = cal::FillMonthCells(At(1990, 7, 4), false);
  EXPECT_EQ(plain[3].state, 2) << "without the single-date style no day is selected";
}

TEST_F(CalendarDates, CompareDatesLooksAtTheLocalDayOnly) {
  // The two times are two minutes apart yet differ by a day, while the next pair, almost 24 hours
  // apart, counts as equal.
  EXPECT_EQ(cal::CompareDates(At(2010, 5, 1, 23, 59), At(2010, 5, 2, 0, 1)), -1);
  EXPECT_EQ(cal::CompareDates(At(2010, 5, 2, 0, 1), At(2010, 5, 2, 23, 59)), 0);
  EXPECT_EQ(cal::CompareDates(At(2010, 5, 3, 0, 1), At(2010, 5, 2, 23, 59)), 1);
  // Subtracts the year numbers, 2011 - 2009, although the dates are little more than a year apart.
  EXPECT_EQ(cal::YearDifference(At(2011, 1, 1), At(2009, 12, 31)), 2);
}

}  // namespace
}  // namespace rules_test
