/*
 * Compares the text that the Intl functions produce for dates, times, names, durations and numbers
 * with fixed strings. The wording depends on the keys of the profile section "intl", which
 * outlives a single test, so tests set it through UseLocale and those that change it go back to
 * the defaults at the end. The table test sends its rows through UseLocale and Format, while
 * others call the library directly to reach small buffers, null input and calendar limits. Months
 * count from 0 here, so month 11 is December.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/maker/IntlLibrary.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Settings.h"

namespace {

struct LocaleKey {
  const char* key;
  const char* value;
};

// Puts the given keys (and only those) into the profile section "intl" and makes the library
// read them again.
void UseLocale(const std::vector<LocaleKey>& keys) {
  // A null value deletes a key. The listed keys go first because a leftover from the preceding
  // row, such as sDate ".", would otherwise show up in the next one.
  for (const char* key : {"iDate", "iLDate", "sDate", "sShortDate", "sLongDate", "iTime", "iTLZero", "sTime",
                          "s1159", "s2359", "sDecimal"})
    WriteProfileStringA("intl", key, nullptr);
  for (const LocaleKey& k : keys) WriteProfileStringA("intl", k.key, k.value);
  IntlSettingsChanged();
}

std::string Format(const IntlDateParts& parts, UINT style) {
  char buffer[INTL_DATE_TEXT_MAX];
  // The terminator that strlen finds has to come from the formatter, not from a zero that happened
  // to be in the buffer.
  std::memset(buffer, 'x', sizeof buffer);
  const int len = IntlFormatDateParts(buffer, parts, style);
  EXPECT_EQ(len, static_cast<int>(std::strlen(buffer)));
  return buffer;
}

IntlDateParts Parts(int year, int month, int day, int hour, int minute) {
  IntlDateParts p;
  p.year = year;
  p.month = month;
  p.day = day;
  p.hour = hour;
  p.minute = minute;
  return p;
}

struct FormatCase {
  const char* name;
  std::vector<LocaleKey> locale;
  UINT style;
  IntlDateParts parts;
  const char* expected;
};

TEST(IntlFormat, DatesAndTimesFollowTheLocaleSettings) {
  const IntlDateParts morning = Parts(1998, 11, 5, 9, 5);
  const IntlDateParts evening = Parts(1998, 11, 5, 21, 5);
  const IntlDateParts midnight = Parts(2000, 1, 29, 0, 30);
  const std::vector<LocaleKey> us = {};
  // iDate 1 puts the day first, iTime 1 selects the 24-hour clock and iTLZero 1 pads the hour, so
  // the morning value gives 5.12.1998 and 09:05.
  const std::vector<LocaleKey> european = {{"iDate", "1"}, {"sDate", "."}, {"iTime", "1"}, {"iTLZero", "1"}};
  // Without iTLZero the hour stays unpadded, so half past midnight is 0:30.
  const std::vector<LocaleKey> iso = {{"iDate", "2"}, {"sDate", "-"}, {"iTime", "1"}};
  // The list style pads day and month where the short style does not: 12/05/1998 against
  // 12/5/1998. On the 12-hour clock hours 0 and 12 both print as 12. A picture in sShortDate or
  // sLongDate sets the layout itself, and its quoted text is copied without the quotes.
  const std::vector<FormatCase> cases = {
      {"us short", us, INTL_STYLE_SHORT_DATE, morning, "12/5/1998"},
      {"us list", us, INTL_STYLE_LIST_DATE, morning, "12/05/1998"},
      {"us long", us, INTL_STYLE_LONG_DATE, morning, "Saturday, December 5, 1998"},
      {"us month", us, INTL_STYLE_MONTH_YEAR, morning, "December 1998"},
      {"us label", us, INTL_STYLE_DAY_LABEL, morning, "Sat 5"},
      {"us time", us, INTL_STYLE_TIME_HM, morning, "9:05 AM"},
      {"us evening", us, INTL_STYLE_TIME_HM, evening, "9:05 PM"},
      {"us lower", us, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE, evening, "9:05 pm"},
      {"us midnight", us, INTL_STYLE_TIME_HM, midnight, "12:30 AM"},
      {"us noon", us, INTL_STYLE_TIME_HM, Parts(2000, 1, 29, 12, 0), "12:00 PM"},
      {"us leap day", us, INTL_STYLE_SHORT_DATE, midnight, "2/29/2000"},
      {"eu short", european, INTL_STYLE_SHORT_DATE, morning, "5.12.1998"},
      {"eu list", european, INTL_STYLE_LIST_DATE, morning, "05.12.1998"},
      {"eu long", european, INTL_STYLE_LONG_DATE, morning, "Saturday, 5 December 1998"},
      {"eu time", european, INTL_STYLE_TIME_HM, morning, "09:05"},
      {"eu evening", european, INTL_STYLE_TIME_HM, evening, "21:05"},
      {"iso short", iso, INTL_STYLE_SHORT_DATE, morning, "1998-12-5"},
      {"iso month", iso, INTL_STYLE_MONTH_YEAR, morning, "1998 December"},
      {"iso time", iso, INTL_STYLE_TIME_HM, midnight, "0:30"},
      {"picture", {{"sShortDate", "dd/MM/yy"}}, INTL_STYLE_SHORT_DATE, morning, "05/12/98"},
      {"long picture", {{"sLongDate", "ddd d MMM yyyy 'at home'"}}, INTL_STYLE_LONG_DATE, morning,
       "Sat 5 Dec 1998 at home"},
      {"half-day texts", {{"s1159", "vorm."}, {"s2359", "nachm."}}, INTL_STYLE_TIME_HM, evening, "9:05 nachm."},
      {"years from 1900", us, INTL_STYLE_SHORT_DATE, Parts(98, 11, 5, 0, 0), "12/5/1998"},
  };
  for (const FormatCase& c : cases) {
    UseLocale(c.locale);
    EXPECT_EQ(Format(c.parts, c.style), c.expected) << c.name;
  }
  UseLocale({});
}

TEST(IntlFormat, TimeValuesAreFormattedInLocalTime) {
  UseLocale({});
  char buffer[INTL_DATE_TEXT_MAX];
  // The expected texts hold because IntlTestHome sets TZ to UTC.
  IntlFormatDateTime(buffer, 912891900, INTL_STYLE_SHORT_DATE);  // 1998-12-05 21:05 UTC
  EXPECT_STREQ(buffer, "12/5/1998");
  IntlFormatDateTime(buffer, 912891900, 0x8014);
  EXPECT_STREQ(buffer, "9:05 pm");
  EXPECT_EQ(IntlDaysInMonth(950142600), 29);  // February 2000
}

TEST(IntlFormat, BrokenDownFieldsOfTheTimeLibrary) {
  UseLocale({});
  TimeFields fields;
  fields.tm_year = 100;  // years since 1900
  fields.tm_mon = 1;
  fields.tm_mday = 29;
  fields.tm_hour = 13;
  fields.tm_min = 7;
  char buffer[INTL_DATE_TEXT_MAX];
  IntlFormatDateFields(buffer, &fields, INTL_STYLE_LONG_DATE);
  EXPECT_STREQ(buffer, "Tuesday, February 29, 2000");
  IntlFormatDateFields(buffer, &fields, INTL_STYLE_TIME_HM);
  EXPECT_STREQ(buffer, "1:07 PM");
  fields.tm_year = 5;  // the time library's reading of a small year field: 2005
  fields.tm_mday = 28;
  IntlFormatDateFields(buffer, &fields, INTL_STYLE_SHORT_DATE);
  EXPECT_STREQ(buffer, "2/28/2005");
  EXPECT_EQ(IntlFormatDateFields(buffer, nullptr, INTL_STYLE_SHORT_DATE), 0);
  EXPECT_STREQ(buffer, "");
}

TEST(IntlFormat, OverlongPicturesAreCutOnCharacterBoundaries) {
  std::string picture;
  for (int i = 0; i < 40; ++i) picture += "\xe6\x97\xa5";  // three bytes a character
  UseLocale({{"sLongDate", picture.c_str()}});
  // The extra eight bytes are a guard area: the '#' just past INTL_DATE_TEXT_MAX must survive the
  // call.
  char buffer[INTL_DATE_TEXT_MAX + 8];
  std::memset(buffer, '#', sizeof buffer);
  const int len = IntlFormatDateParts(buffer, Parts(1998, 11, 5, 0, 0), INTL_STYLE_LONG_DATE);
  EXPECT_EQ(len, 63);  // 21 whole characters
  EXPECT_EQ(buffer[INTL_DATE_TEXT_MAX], '#');
  UseLocale({});
}

TEST(IntlFormat, NamesAreFullForLargeBuffersShortForSmallOnesAndCutToTheBuffer) {
  char buffer[128];
  // The size argument picks the form: 128 gives the full name, 64 the short one. At size 3 only
  // two letters and the terminator fit.
  EXPECT_EQ(IntlMonthName(buffer, 8, sizeof buffer), 9);
  EXPECT_STREQ(buffer, "September");
  EXPECT_EQ(IntlMonthName(buffer, 8, 64), 3);
  EXPECT_STREQ(buffer, "Sep");
  EXPECT_EQ(IntlMonthName(buffer, 4, 64), 3);
  EXPECT_STREQ(buffer, "May");
  EXPECT_EQ(IntlMonthName(buffer, 8, 3), 2);
  EXPECT_STREQ(buffer, "Se");
  EXPECT_EQ(IntlMonthName(buffer, 12, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  IntlWeekdayName(buffer, 0, sizeof buffer);
  EXPECT_STREQ(buffer, "Sunday");
  IntlWeekdayName(buffer, 3, 16);
  EXPECT_STREQ(buffer, "Wed");
  IntlWeekdayName(buffer, 6, 2);
  EXPECT_STREQ(buffer, "S");
  EXPECT_EQ(IntlWeekdayName(buffer, -1, sizeof buffer), 0);
  // The half-day texts come from s1159 and s2359, so the defaults must be in force before the
  // comparison.
  UseLocale({});
  IntlAmPmText(buffer, 1);
  EXPECT_STREQ(buffer, "AM");
  IntlAmPmText(buffer, 0);
  EXPECT_STREQ(buffer, "PM");
}

// Hours are neither padded nor carried into days, so 360000 seconds are 100:00:00. A negative
// value gets one minus sign in front of the text of its size.
TEST(IntlFormat, Durations) {
  UseLocale({});
  struct {
    LONG seconds;
    const char* text;
  } cases[] = {{0, "0:00:00"}, {45, "0:00:45"}, {3725, "1:02:05"}, {-60, "-0:01:00"}, {360000, "100:00:00"}};
  char buffer[16];
  for (const auto& c : cases) {
    IntlFormatDuration(buffer, c.seconds);
    EXPECT_STREQ(buffer, c.text) << c.seconds;
  }
}

TEST(IntlCalendar, MonthsAndDaysOfYear) {
  EXPECT_EQ(IntlMonthLength(2000, 1), 29);
  EXPECT_EQ(IntlMonthLength(1900, 1), 28);
  EXPECT_EQ(IntlMonthLength(96, 1), 29);
  EXPECT_EQ(IntlMonthLength(1997, 1), 28);
  EXPECT_EQ(IntlMonthLength(1997, 10), 30);
  // Days of the year count from 0. January and February fill 0 to 59 in 1996, so day 59 is 29
  // February, but in 1997 it is 1 March. A number past the end, such as 400, is held at 31
  // December and still succeeds.
  struct {
    int year, dayOfYear, month, day;
  } cases[] = {{1996, 0, 0, 1}, {1996, 59, 1, 29}, {1997, 59, 2, 1}, {98, 364, 11, 31}, {2000, 365, 11, 31},
               {1999, 400, 11, 31}};
  for (const auto& c : cases) {
    int month = -1, day = -1;
    EXPECT_TRUE(IntlDayOfYearToDate(c.year, c.dayOfYear, &month, &day));
    EXPECT_EQ(month, c.month) << c.year << " " << c.dayOfYear;
    EXPECT_EQ(day, c.day) << c.year << " " << c.dayOfYear;
  }
  EXPECT_FALSE(IntlDayOfYearToDate(1998, 1, nullptr, nullptr));
  EXPECT_LT(IntlCompareTimes(1, 2), 0);
  EXPECT_EQ(IntlCompareTimes(5, 5), 0);
  EXPECT_GT(IntlCompareTimes(-1, -2), 0);
}

TEST(IntlFormat, YearsRangesAndNumbersForPrintedPages) {
  UseLocale({});
  char buffer[384];
  EXPECT_EQ(IntlFormatYear(buffer, 98, 0), 4);
  EXPECT_STREQ(buffer, "1998");
  IntlFormatDateRange(buffer, 912891900, 912891900 + 6 * 86400, sizeof buffer);
  EXPECT_STREQ(buffer, "12/5/1998 - 12/11/1998");
  IntlFormatDateRange(buffer, 912891900, 912891900 + 60, sizeof buffer);  // one day: one date
  EXPECT_STREQ(buffer, "12/5/1998");
  // Size 8 leaves seven characters and the terminator, so the range is cut inside the first year.
  IntlFormatDateRange(buffer, 912891900, 912891900 + 6 * 86400, 8);
  EXPECT_STREQ(buffer, "12/5/19");
  IntlFormatReal(buffer, 1.5);
  EXPECT_STREQ(buffer, "1.50");
  UseLocale({{"sDecimal", ","}});
  IntlFormatReal(buffer, -0.25);
  EXPECT_STREQ(buffer, "-0,25");
  UseLocale({});
}

}  // namespace
