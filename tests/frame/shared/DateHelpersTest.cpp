/*
 * Checks the date helpers: typed text parsed into time values, dates and times written as text,
 * and month lengths. The fixture fixes the clock at noon UTC on 5 December 1998, sets
 * month/day/year order and installs a handler that records message ids. Parsing tests can thus
 * check both the returned value and which error was reported. Tests that need another date order
 * switch it themselves through the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/shared/DateHelpers.h"
#include "frame/shared/TextMessages.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/IntlFormat.h"
#include "tests/platform/maker/TimeFixture.h"

namespace {

using timefixture::Utc;
using timefixture::Wall;

// Kept at file level because the handler is a plain function and has no object to store the ids
// in.
std::vector<UINT> g_shown;
void RecordMessage(UINT id, UINT) { g_shown.push_back(id); }


class DateHelpers : public timefixture::TimeTest {
 protected:
  void SetUp() override {
    TimeTest::SetUp();
    sys::SetClockOverride(Utc(1998, 12, 5, 12, 0));
    Order("0", "/");
    g_shown.clear();
    SetTextMessageHandler(RecordMessage);
  }
  void TearDown() override {
    SetTextMessageHandler(nullptr);
    TimeTest::TearDown();
  }
  // The order is 0 for month-day-year, 1 for day-month-year and 2 for year-month-day.
  // DateOrderSettings runs after both entries are written, so that it works on the new pair.
  static void Order(const char* iDate, const char* sDate) {
    WriteProfileStringA("intl", "iDate", iDate);
    WriteProfileStringA("intl", "sDate", sDate);
    DateOrderSettings();
  }
};

TEST_F(DateHelpers, ParsesTypedDatesOfTheWorkingYears) {
  // A parsed date carries the time 1:10:30, not the clock's noon. Two-digit years fall within 1980
  // to 2029: 80 gives 1980 and 05 gives 2005. The first and last day of that range are both
  // included.
  const struct { const char* text; TimeValue value; } good[] = {
      {"12/25/98", Utc(1998, 12, 25, 1, 10, 30)},   {"12-25-1998", Utc(1998, 12, 25, 1, 10, 30)},
      {"12/25/2028", Utc(2028, 12, 25, 1, 10, 30)}, {"2/29/96", Utc(1996, 2, 29, 1, 10, 30)},
      {"12/25/1999", Utc(1999, 12, 25, 1, 10, 30)}, {"12/25/99", Utc(1999, 12, 25, 1, 10, 30)},
      {"12/31/2029", Utc(2029, 12, 31, 1, 10, 30)}, {"1/1/80", Utc(1980, 1, 1, 1, 10, 30)},
      {" 7/ 4/05 ", Utc(2005, 7, 4, 1, 10, 30)},
  };
  for (const auto& g : good) EXPECT_EQ(ParseDateText(g.text, 1), g.value) << g.text;
  EXPECT_TRUE(g_shown.empty());
}

TEST_F(DateHelpers, MalformedAndOutOfRangeDatesAreErrors) {
  // The message names the first part that fails, in the order month, day, year: "a/b/c" reports
  // the month, "12" the missing day and "12/25" the missing year. 1979 and 2030 lie just outside
  // the range.
  const struct { const char* text; UINT message; } bad[] = {
      {"13/1/98", kBadMonthMessage}, {"0/1/98", kBadMonthMessage},  {"2/29/97", kBadDayMessage},
      {"4/31/98", kBadDayMessage},   {"12/25/1979", kBadYearMessage}, {"12/25/30", kBadYearMessage},
      {"12/25/2030", kBadYearMessage}, {"12/25", kBadYearMessage},  {"12", kBadDayMessage},
      {"12/25/98x", kBadYearMessage}, {"", kBadMonthMessage},        {"a/b/c", kBadMonthMessage},
      {"12//98", kBadDayMessage},    {"12/25/", kBadYearMessage},    {"12/25/198", kBadYearMessage},
  };
  for (const auto& b : bad) {
    // Emptied for each text, so a size of one means exactly one message for that text.
    g_shown.clear();
    EXPECT_EQ(ParseDateText(b.text, 1), 0) << b.text;
    ASSERT_EQ(g_shown.size(), 1u) << b.text;
    EXPECT_EQ(g_shown[0], b.message) << b.text;
  }
  g_shown.clear();
  EXPECT_EQ(ParseDateText("13/1/98", 0), 0);
  EXPECT_EQ(ParseDateText(nullptr, 0), 0);
  EXPECT_TRUE(g_shown.empty()) << "nothing shown without the flag";
}

TEST_F(DateHelpers, ReadsAndWritesInTheUsersOrder) {
  Order("1", ".");
  char text[16];
  ShortDateText(text);
  EXPECT_STREQ(text, "5.12.98");
  // The separator in the text need not be the one set: dots and slashes both parse here, while the
  // order of the parts is binding.
  EXPECT_EQ(ParseDateText("25.12.98", 0), Utc(1998, 12, 25, 1, 10, 30));
  EXPECT_EQ(ParseDateText("25/12/1998", 0), Utc(1998, 12, 25, 1, 10, 30));
  EXPECT_EQ(ParseDateText("12/25/98", 0), 0) << "25 is no month";
  Order("2", "-");
  ShortDateText(text);
  EXPECT_STREQ(text, "98-12-5");
  EXPECT_EQ(ParseDateText("2005-7-4", 0), Utc(2005, 7, 4, 1, 10, 30));
  Order("0", "/");
  ShortDateText(text);
  EXPECT_STREQ(text, "12/5/98");
}

TEST_F(DateHelpers, TimeOfDayOnTheTwelveHourClock) {
  // Hours 0 and 12 both print as 12 and differ only in the suffix; 23:59 becomes 11:59p. Minutes
  // keep their leading zero, hours have none.
  const struct { int hour, minute; const char* text; } cases[] = {
      {0, 5, "12:05a"}, {12, 5, "12:05p"}, {9, 5, "9:05a"}, {12, 30, "12:30p"}, {23, 59, "11:59p"}, {11, 0, "11:00a"}};
  char text[16];
  for (const auto& c : cases) {
    FormatTimeOfDay(Utc(2001, 3, 4, c.hour, c.minute), text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST_F(DateHelpers, MonthLengthsAndEditionFormats) {
  // Months count from 0 and years from 1900, so (1, 96) is February 1996. Year 100 is 2000, a leap
  // year because it divides by 400.
  EXPECT_EQ(MonthDayCount(1, 96), 29);
  EXPECT_EQ(MonthDayCount(1, 97), 28);
  EXPECT_EQ(MonthDayCount(1, 100), 29);
  EXPECT_EQ(MonthDayCount(3, 98), 30);
  EXPECT_EQ(MonthDayCount(11, 98), 31);
  char ours[INTL_DATE_TEXT_MAX];
  char intl[INTL_DATE_TEXT_MAX];
  const TimeValue v = Utc(1998, 12, 5, 9, 5);
  EXPECT_EQ(FormatDateText(v, ours), IntlFormatDateTime(intl, v, INTL_STYLE_SHORT_DATE));
  EXPECT_STREQ(ours, intl);
  EXPECT_GT(CurrentTimeText(ours), 0);
  // Noon is the fixture's fixed clock time, so the current time must read the same as this
  // formatted value.
  IntlFormatDateTime(intl, Utc(1998, 12, 5, 12, 0), INTL_STYLE_TIME_HM);
  EXPECT_STREQ(ours, intl);
}

}  // namespace
