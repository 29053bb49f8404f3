/*
 * Turns calendar dates into day counts and back, and builds weekdays, page starts and week numbers
 * on them. DayNumber and FromDayNumber are a Gregorian pair behind WeekdayOf, DayOfYear and
 * AddDays. DaysBetween uses a separate count with a leap day every fourth year, so page counts
 * take Gregorian page starts but measure their distance by the simpler rule.
 */
#include "glance/rules/GlanceDates.h"

#include <cstdlib>

#include "platform/maker/ZnTime.h"

namespace glance {

namespace {

// Days since 1 March of year 0 (Gregorian), for weekday and day moves.
long long DayNumber(const CivilDate& date) {
  long long y = date.year + 1900;
  long long m = date.month + 1;
  // January and February join the previous year, so years begin in March and the leap day comes
  // last. For 1 March 2000, era is 5 and doe is 0, giving 730485 - 719468 = 11017.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;  // days since 1970-01-01
}

CivilDate FromDayNumber(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On an era's last day, doe 146096, this leaves
  // 145999 and yoe 399; without the last term yoe would reach 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long y = yoe + era * 400;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  CivilDate out;
  out.year = static_cast<int>(y + (m <= 2) - 1900);
  out.month = static_cast<int>(m - 1);
  out.day = static_cast<int>(d);
  return out;
}

bool IsLeap(int yearsSince1900) {
  const int y = yearsSince1900 + 1900;
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// Days from a fixed origin with every fourth year a leap year.
long long SimpleDayCount(const CivilDate& date) {
  static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const long long y = date.year;
  long long days = y * 365 + (y + 3) / 4;  // leap days of the years before (year 0 = 1900 leap)
  days += kBefore[date.month < 0 ? 0 : date.month % 12];
  // The table holds common-year offsets, so dates from March on add the leap day here. In 2100, 28
  // February to 1 March therefore counts as 2 days.
  if (date.month > 1 && y % 4 == 0) ++days;
  return days + date.day;
}

}  // namespace

int DaysBetween(const CivilDate& a, const CivilDate& b) {
  return static_cast<int>(std::llabs(SimpleDayCount(a) - SimpleDayCount(b)));
}

int MonthsBetween(const CivilDate& a, const CivilDate& b) {
  return std::abs(12 * (b.year - a.year) + (b.month - a.month));
}

int WeekdayOf(const CivilDate& date) {
  const long long n = DayNumber(date);
  // n % 7 can be negative before 1970; adding 11 makes it positive and puts day 0 on 4.
  return static_cast<int>(((n % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int DayOfYear(const CivilDate& date) {
  return static_cast<int>(DayNumber(date) - DayNumber(CivilDate{date.year, 0, 1}));
}

int DaysInMonthOf(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 0 || month > 11) return 0;
  return month == 1 && IsLeap(year) ? 29 : kDays[month];
}

CivilDate AddDays(const CivilDate& date, int days) { return FromDayNumber(DayNumber(date) + days); }

CivilDate PageStartOf(int layoutCode, const CivilDate& date) {
  const int w = WeekdayOf(date);
  switch (layoutCode) {
    case kLayoutTwoWeeks:
    case kLayoutSixWeeks:
      return AddDays(date, -w);
    case kLayoutWeek:
      // A Sunday ends its Monday week, so it goes back 6 days; a Wednesday goes back 2.
      return AddDays(date, w == 0 ? -6 : -(w - 1));
    case kLayoutMonth:
      return CivilDate{date.year, date.month, 1};
    default:
      return date;
  }
}

int GlancePageCount(int layoutCode, const CivilDate& first, const CivilDate& last) {
  // Counting from page starts matters: a Wednesday and the next Monday are 5 days apart but lie on
  // two week pages, 7 / 7 + 1.
  const CivilDate a = PageStartOf(layoutCode, first), b = PageStartOf(layoutCode, last);
  switch (layoutCode) {
    case kLayoutTwoWeeks: return DaysBetween(a, b) / 14 + 1;
    case kLayoutSixWeeks: return DaysBetween(a, b) / 42 + 1;
    case kLayoutWeek: return DaysBetween(a, b) / 7 + 1;
    case kLayoutMonth: return MonthsBetween(a, b) + 1;
    default: return 0;
  }
}

int DaysPerPage(int layoutCode, const CivilDate& pageStart) {
  switch (layoutCode) {
    case kLayoutTwoWeeks: return 14;
    case kLayoutSixWeeks: return 42;
    case kLayoutWeek: return 7;
    case kLayoutMonth: return DaysInMonthOf(pageStart.year, pageStart.month);
    default: return 0;
  }
}

int WeekNumberOf(const CivilDate& date) {
  const int w = WeekdayOf(date);
  const CivilDate sunday = AddDays(date, (7 - w) % 7);
  const int d = DayOfYear(sunday);
  // firstSunday counts from 1 but d from 0, so the first Sunday itself has d below firstSunday. 31
  // December 2024 moves to Sunday 5 January 2025: d 4, firstSunday 5, week 1.
  const int firstSunday = 1 + (7 - WeekdayOf(CivilDate{sunday.year, 0, 1})) % 7;
  return d < firstSunday ? 1 : (d - firstSunday + 7) / 7 + 1;
}

std::string WeekNumberText(const CivilDate& date, const std::string& label) {
  return label.substr(0, 3) + " " + std::to_string(WeekNumberOf(date));
}

std::string DayOfYearText(const CivilDate& date) {
  const int n = DayOfYear(date) + 1;
  const int left = DayOfYear(CivilDate{date.year, 11, 31}) + 1 - n;
  return std::to_string(n) + "/" + std::to_string(left);
}

CivilDate LocalDateOf(TimeValue value) {
  const TimeFields* f = ZnLocalTime(&value);
  // A null result gives the default date, 1 January 1900.
  if (!f) return {};
  return CivilDate{f->tm_year, f->tm_mon, f->tm_mday};
}

TimeValue LocalMidnightOf(const CivilDate& date) {
  TimeFields f;
  f.tm_year = date.year;
  f.tm_mon = date.month;
  f.tm_mday = date.day;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

}  // namespace glance
