/*
 * Turns dates into day counts and back, and builds the conversions between seconds and broken-down
 * fields on top of that. Days are counted in 400-year cycles of years that begin in March, which
 * puts the leap day at a year's end. FloorDiv carries times before 1970, and fields out of range,
 * into the right day or year. No function keeps state.
 */
#include "platform/maker/CivilTime.h"

#include <limits>

namespace zn {

namespace {

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // C++ division rounds toward zero; this moves it down, so second -1 belongs to day -1 instead of
  // day 0.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

}  // namespace

bool IsLeapYear(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(std::int64_t year, int month1to12) {
  if (month1to12 == 2 && IsLeapYear(year)) return 29;
  return kMonthLengths[(month1to12 - 1) % 12];
}

// Era-based day counting (400-year cycles of 146097 days), valid for negative years too.
std::int64_t DaysFromCivil(std::int64_t year, int month1to12, int day) {
  // January and February count as the end of the previous year.
  const std::int64_t y = year - (month1to12 <= 2 ? 1 : 0);
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;
  const int mp = (month1to12 + 9) % 12;  // March = 0
  // The fraction gives the days before a month counted from March: April (1) gives 155 / 5 = 31,
  // May (2) gives 308 / 5 = 61.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 1 March of year 0 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t days, std::int64_t& year, int& month1to12, int& day) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on the cycle's final
  // day: 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month1to12 = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month1to12 <= 2 ? 1 : 0);
}

// The remainder lies between -6 and 6, so adding 11 (Thursday's 4 plus 7) keeps the sum positive:
// day -1 gives 10 % 7 = 3, Wednesday.
int WeekdayOfDays(std::int64_t days) {
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((days % 7) + 11) % 7);
}

void BreakDownSeconds(std::int64_t seconds, TimeFields& f) {
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t rest = seconds - days * kSecondsPerDay;
  std::int64_t year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, year, month, day);
  f.tm_sec = static_cast<std::int32_t>(rest % 60);
  f.tm_min = static_cast<std::int32_t>((rest / 60) % 60);
  f.tm_hour = static_cast<std::int32_t>(rest / 3600);
  f.tm_mday = day;
  f.tm_mon = month - 1;
  f.tm_year = static_cast<std::int32_t>(year - 1900);
  f.tm_wday = WeekdayOfDays(days);
  f.tm_yday = kDaysBeforeMonth[month - 1] + day - 1 + ((month > 2 && IsLeapYear(year)) ? 1 : 0);
}

std::int64_t SecondsOfFields(const TimeFields& f) {
  std::int64_t month = f.tm_mon;
  // Month 14 becomes March of the next year, and month -1 December of the year before.
  std::int64_t year = static_cast<std::int64_t>(f.tm_year) + 1900 + FloorDiv(month, 12);
  month -= FloorDiv(month, 12) * 12;
  const std::int64_t days = DaysFromCivil(year, static_cast<int>(month) + 1, 1) + f.tm_mday - 1;
  return days * kSecondsPerDay + static_cast<std::int64_t>(f.tm_hour) * 3600 +
         static_cast<std::int64_t>(f.tm_min) * 60 + f.tm_sec;
}

std::int64_t NthWeekdayDays(std::int64_t year, int month0, int week, int weekday) {
  const int month1 = month0 + 1;
  if (week >= 4) {
    const std::int64_t last = DaysFromCivil(year, month1, DaysInMonth(year, month1));
    // Steps back from the month's last day: if that is a Wednesday and Sunday is wanted, 3 days.
    return last - ((WeekdayOfDays(last) - weekday + 7) % 7);
  }
  const std::int64_t first = DaysFromCivil(year, month1, 1);
  // If the 1st is a Wednesday and Sunday is wanted, (0 - 3 + 7) % 7 = 4 leads to the 5th; week 1
  // then gives the 12th.
  return first + ((weekday - WeekdayOfDays(first) + 7) % 7) + 7 * week;
}

SYSTEMTIME SystemTimeOfLocalFields(const TimeFields& f) {
  return SYSTEMTIME{static_cast<WORD>(f.tm_year + 1900), static_cast<WORD>(f.tm_mon + 1),
                    static_cast<WORD>(f.tm_wday),        static_cast<WORD>(f.tm_mday),
                    static_cast<WORD>(f.tm_hour),        static_cast<WORD>(f.tm_min),
                    static_cast<WORD>(f.tm_sec),         0};
}

TimeValue ClampToTimeValue(std::int64_t seconds) {
  if (seconds > std::numeric_limits<TimeValue>::max()) return std::numeric_limits<TimeValue>::max();
  if (seconds < std::numeric_limits<TimeValue>::min()) return std::numeric_limits<TimeValue>::min();
  return static_cast<TimeValue>(seconds);
}

}  // namespace zn
