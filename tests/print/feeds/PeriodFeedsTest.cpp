/*
 * Checks the feeds that span more than one day: dated periods, holidays and the date arithmetic
 * under them. The tests replace the functions in DaySources with lambdas that supply fixed data or
 * an error, then call the collecting functions and compare the results. FeedTest puts the standard
 * sources back after each test.
 */
#include "tests/print/feeds/FeedTestSupport.h"

#include "print/feeds/PeriodFeeds.h"

namespace {

class PrintFeedsPeriods : public feed_test::FeedTest {};

TEST_F(PrintFeedsPeriods, APeriodAcrossNewYearHasOffsetsFromTheFirstOfJanuary) {
  std::vector<print::DatedPeriod> stored = {{Day(2026, 12, 28), Day(2027, 1, 3), 0, 5, "Holidays"},
                                            {Day(2027, 2, 1), Day(2027, 2, 2), 1, 3, "Later"}};
  print::DaySources().loadDatedPeriods = [&](const std::string&, std::vector<print::DatedPeriod>& out) {
    out = stored;
    return 1;
  };
  std::vector<print::PeriodEntry> got;
  ASSERT_EQ(print::CollectPeriodsInRange(calendar_.base(), Day(2027, 1, 1), Day(2027, 1, 31), got), 1);
  ASSERT_EQ(got.size(), 1u);
  // 28 December is four days before 1 January and 3 January is two days after it, so a period
  // begun in the old year has a negative start.
  EXPECT_EQ(got[0].startOffset, -4);
  EXPECT_EQ(got[0].endOffset, 2);
  EXPECT_EQ(got[0].colour, 5);
  ASSERT_EQ(print::CollectPeriodsOnDay(calendar_.base(), Day(2027, 2, 2), 2, got), 1);
  // The vector still held the January period, so this also shows that a call empties it first.
  EXPECT_TRUE(got.empty());  // kind 1 is not shown for the second half
  ASSERT_EQ(print::CollectPeriodsOnDay(calendar_.base(), Day(2027, 2, 2), 3, got), 1);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(PrintFeedsPeriods, AnUnreadablePeriodsFileIsPassedOnAndThePlaceholderAnswersNone) {
  std::vector<print::PeriodEntry> got;
  EXPECT_EQ(print::CollectPeriodsInRange(calendar_.base(), Day(2027, 1, 1), Day(2027, 1, 31), got), 1);
  EXPECT_TRUE(got.empty());
  print::DaySources().loadDatedPeriods = [](const std::string&, std::vector<print::DatedPeriod>&) { return -2; };
  EXPECT_EQ(print::CollectPeriodsInRange(calendar_.base(), Day(2027, 1, 1), Day(2027, 1, 31), got), -2);
}

TEST_F(PrintFeedsPeriods, HolidayTextsMarkRemindersWithATabAndExpandEachYearOnce) {
  int expansions = 0;
  // The year arrives counted from 1900, so 2027 comes in as 127.
  print::DaySources().holidayOccurrences = [&](const std::string&, int year, std::vector<print::HolidayDate>& out) {
    ++expansions;
    // The 2 gives the holiday a reminder and so the leading tab; the -1 gives none.
    out = {{Day(year + 1900, 12, 25), 2, "Christmas"}, {Day(year + 1900, 12, 25), -1, "Quiet day"}};
    return 1;
  };
  print::HolidayFeed feed;
  ASSERT_EQ(print::OpenHolidayFeed(calendar_.folder(), feed), 1);
  EXPECT_EQ(print::HolidayTextForDay(Day(2027, 12, 25), feed), "\tChristmas\r\nQuiet day\r\n");
  EXPECT_EQ(print::HolidayTextForDay(Day(2027, 12, 24), feed), "");
  // The two lookups in 2027 share one expansion. Only the change to 2028 asks the source again.
  EXPECT_EQ(expansions, 1);
  EXPECT_EQ(print::HolidayTextForDay(Day(2028, 12, 25), feed).substr(0, 1), "\t");
  EXPECT_EQ(expansions, 2);
}

TEST_F(PrintFeedsPeriods, DayOffsetsCountOneYearBoundary) {
  EXPECT_EQ(print::DayOffset(Day(2027, 12, 31), Day(2028, 1, 2)), 2);
  // 2028 is a leap year, so 29 February lies between the two dates.
  EXPECT_EQ(print::DayOffset(Day(2028, 3, 1), Day(2028, 2, 28)), -2);
  // 3600 seconds after noon is still the same date, and the time of day does not count.
  EXPECT_EQ(print::CompareDates(Day(2027, 1, 1), Day(2027, 1, 1) + 3600), 0);
  EXPECT_EQ(print::CompareDates(Day(2027, 1, 1), Day(2027, 1, 2)), -1);
}

}  // namespace
