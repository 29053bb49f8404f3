/*
 * Does date arithmetic on local calendar fields, leaving ZnMakeTime to normalise values out of
 * range and to fill in the weekday. DaysInMonth and FirstWeekdayOfMonth read the normalised fields
 * back, and AddMonths and FillMonthCells build on them. Nothing is kept between calls.
 */
#include "calendar/rules/CalendarDates.h"

#include "calendar/rules/CalendarIds.h"
#include "platform/maker/ZnTime.h"

namespace cal {
namespace {

TimeFields LocalFields(TimeValue t) { return *ZnLocalTime(&t); }

// Noon keeps the month arithmetic clear of summer-time gaps at midnight.
TimeFields NoonOfDay(TimeFields f, int day) {
  f.tm_mday = day;
  f.tm_hour = 12;
  f.tm_min = 0;
  f.tm_sec = 0;
  f.tm_isdst = -1;
  return f;
}

bool InWorkingYears(TimeValue t) {
  const int year = LocalFields(t).tm_year + 1900;
  return year >= kFirstYear && year <= kLastYear;
}

}  // namespace

int DaysInMonth(TimeValue t, int n) {
  TimeFields f = NoonOfDay(LocalFields(t), 0);  // day 0 of the month after: its last day
  // For a date in January and n 0 this asks for 0 February, which normalises to 31 January, so the
  // result is 31.
  f.tm_mon += n + 1;
  ZnMakeTime(&f);
  return f.tm_mday;
}

int FirstWeekdayOfMonth(TimeValue t) {
  TimeFields f = NoonOfDay(LocalFields(t), 1);
  ZnMakeTime(&f);
  return f.tm_wday;
}

TimeValue AddMonths(TimeValue t, int unit, int n) {
  TimeFields f = LocalFields(t);
  const int day = f.tm_mday;
  int length = 0;
  if (unit == kUnitMonths) {
    length = DaysInMonth(t, n);
    f.tm_mon += n;
  } else {
    // Measures the target month from its 1st, because 29 February moved to a common year would
    // otherwise roll into March.
    TimeFields first = NoonOfDay(f, 1);
    first.tm_year += n;
    const TimeValue firstOfMonth = ZnMakeTime(&first);
    length = DaysInMonth(firstOfMonth, 0);
    f.tm_year += n;
  }
  // 31 January plus one month gives 28 or 29 February; an unclamped 31 would land in March.
  f.tm_mday = day < length ? day : length;
  f.tm_isdst = -1;
  const TimeValue result = ZnMakeTime(&f);
  return InWorkingYears(result) ? result : t;
}

// If the month starts on a Wednesday (first is 3) after one of 31 days, cells 0 to 2 show 29, 30
// and 31 and cell 3 shows 1. With 30 days, cell 33 starts again at 1.
MonthCells FillMonthCells(TimeValue shown, bool singleDate) {
  MonthCells cells{};
  const int first = FirstWeekdayOfMonth(shown);
  const int days = DaysInMonth(shown, 0);
  const int previous = DaysInMonth(shown, -1);
  const int shownDay = LocalFields(shown).tm_mday;
  for (int i = 0; i < kMonthCells; ++i) {
    MonthCell& c = cells[static_cast<std::size_t>(i)];
    if (i < first) {
      c.day = static_cast<std::int16_t>(previous + i - first + 1);
      c.state = 0;
    } else if (i < first + days) {
      c.day = static_cast<std::int16_t>(i - first + 1);
      c.state = singleDate && c.day == shownDay ? 1 : 2;
    } else {
      c.day = static_cast<std::int16_t>(i - (first + days) + 1);
      c.state = 0;
    }
  }
  return cells;
}

int CompareDates(TimeValue a, TimeValue b) {
  const TimeFields fa = LocalFields(a);
  const TimeFields fb = LocalFields(b);
  // The day is tested first, so two times on one day are equal whatever the hour; only then does
  // the raw order decide.
  if (fa.tm_mday == fb.tm_mday && fa.tm_mon == fb.tm_mon && fa.tm_year == fb.tm_year) return 0;
  return a < b ? -1 : 1;
}

int YearDifference(TimeValue a, TimeValue b) { return LocalFields(a).tm_year - LocalFields(b).tm_year; }

// Fields may run over: month 12 means January of the next year, which MarkMonthHolidays uses for
// its end date.
TimeValue LocalTimeOf(int yearsSince1900, int month, int day, int hour, int minute, int second) {
  TimeFields f{};
  f.tm_year = yearsSince1900;
  f.tm_mon = month;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

}  // namespace cal
