/*
 * Builds and takes apart second counts from 1970 without any time zone, by counting days and leap
 * days directly. Dates go through SecondsFromDate, and sums are made in 64 bits before
 * ClampToTimeValue narrows them for storing. Setting or shifting a value leaves its calendar
 * fields stale until StoreTimeFields is called again.
 */
#include "store/StoreTime.h"

#include "platform/maker/CivilTime.h"
#include "platform/maker/TimeSource.h"

namespace {

constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int MonthLength(int year, int month) {
  return (month == 2 && IsLeapYear(year)) ? 29 : kMonthLengths[month - 1];
}

// Rounds down where plain division rounds towards zero: -1 / 12 gives -1, not 0, which sends month
// 0 to December of the year before.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Moves a month outside 1-12 into its year.
void NormaliseMonth(int& year, int& month) {
  const int zeroBased = month - 1;
  year += FloorDiv(zeroBased, 12);
  month = zeroBased - FloorDiv(zeroBased, 12) * 12 + 1;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int LeapDaysBefore(int year) {
  const int y = year - 1;
  return FloorDiv(y, 400) + FloorDiv(y, 4) - FloorDiv(y, 100);
}

int DayOfYearOf(int year, int month, int day) {
  int result = day;
  for (int m = 1; m < month && m <= 12; ++m) result += MonthLength(year, m);
  return result;
}

int DayOfWeekOf(int year, int month, int day) {
  const std::int64_t y = year - 1;
  const std::int64_t n = y + FloorDiv(year - 1, 4) - FloorDiv(year - 1, 100) + FloorDiv(year - 1, 400) +
                         DayOfYearOf(year, month, day);
  // 1 January 1970 gives 1969 + 492 - 19 + 4 + 1 = 2447, which leaves 4 when divided by 7: a
  // Thursday. The second remainder keeps a negative day count from giving a negative weekday.
  return static_cast<int>(((n % 7) + 7) % 7);
}

std::int64_t SecondsFromDate(int year, int month, int day, int hour, int minute, int second) {
  NormaliseMonth(year, month);
  // LeapDaysBefore counts from year 1, so the count for 1970 is taken off, and the 1 makes the day
  // of the year zero-based. 1 March 1972 gives 2 * 365 days plus 477 + 61 - 477 - 1 = 60.
  return second + static_cast<std::int64_t>(year - 1970) * 31536000 +
         (static_cast<std::int64_t>(LeapDaysBefore(year)) + DayOfYearOf(year, month, day) -
          LeapDaysBefore(1970) - 1) * 86400 +
         static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60;
}

StoreTime::StoreTime(int year, int month, int day, int hour, int minute, int second) {
  SetFromDate(year, month, day, hour, minute, second);
}

StoreTime::StoreTime(const TimeFields& f) {
  int year = f.tm_year + 1900;
  int month = f.tm_mon;
  while (month > 11) { month -= 12; ++year; }
  while (month < 0) { month += 12; --year; }
  // Days are added to the first of the month, so tm_mday 0 is the last day of the month before.
  value_ = zn::ClampToTimeValue(SecondsFromDate(year, month + 1, 1, 0, 0, 0) +
                                (static_cast<std::int64_t>(f.tm_mday) - 1) * 86400 +
                                static_cast<std::int64_t>(f.tm_hour) * 3600 +
                                static_cast<std::int64_t>(f.tm_min) * 60 + f.tm_sec);
}

void StoreTime::SetFromDate(int year, int month, int day, int hour, int minute, int second) {
  value_ = zn::ClampToTimeValue(SecondsFromDate(year, month, day, hour, minute, second));
}

void StoreTime::SetToNthWeekday(int year, int month, int week, int weekday, int hour) {
  NormaliseMonth(year, month);
  int day = 0;
  if (week < 4) {
    day = 1;
    while (DayOfWeekOf(year, month, day) != weekday % 7) ++day;
    // In March 2024 the first Sunday is the 3rd, so week 1 gives the 10th.
    day += 7 * week;
  } else {
    day = MonthLength(year, month);
    while (DayOfWeekOf(year, month, day) != weekday % 7) --day;
  }
  SetFromDate(year, month, day, hour, 0, 0);
}

void StoreTime::AddSeconds(std::int64_t n) { value_ = zn::ClampToTimeValue(value_ + n); }
void StoreTime::SubtractSeconds(std::int64_t n) { value_ = zn::ClampToTimeValue(value_ - n); }

void StoreTime::AddDayTime(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  AddSeconds(days * 86400 + hours * 3600 + minutes * 60 + seconds);
}

void StoreTime::AddStoreTime(const StoreTime& other) { AddSeconds(other.value_); }

int StoreTime::IsWithin(const StoreTime& start, const StoreTime& end) const {
  return (start.value_ <= value_ && value_ < end.value_) ? 1 : 0;
}

StoreTime& StoreTime::OffsetCopy(std::int64_t n) const {
  // One shared object: a second call changes what an earlier reference shows.
  static StoreTime copy;
  copy.value_ = zn::ClampToTimeValue(static_cast<std::int64_t>(value_) + n);
  return copy;
}

const TimeFields& StoreTime::StoreTimeFields() {
  zn::BreakDownSeconds(value_, fields_);
  fields_.tm_isdst = -1;
  return fields_;
}

TimeValue StoreCurrentTime(TimeValue* out) {
  const TimeValue now = zn::ClampToTimeValue(zn::NowSeconds());
  if (out) *out = now;
  return now;
}
