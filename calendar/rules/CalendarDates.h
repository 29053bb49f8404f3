// Date rules of the calendar's controls: stepping by months or years within 1980-2029, the days
// of a month, the weekday it starts on, the 42 cells of a month grid, and day comparison.
#pragma once

#include <array>
#include <cstdint>

#include "platform/maker/TimeTypes.h"

namespace cal {

// t moved by n months (unit kUnitMonths) or n years (any other unit), the day clamped to the
// month's length and the time of day kept; t itself when the result leaves 1980-2029.
TimeValue AddMonths(TimeValue t, int unit, int n);
// Days of the month n months after t's month.
int DaysInMonth(TimeValue t, int n);
// Weekday (0 Sunday) of the first day of t's month.
int FirstWeekdayOfMonth(TimeValue t);

// One cell of a month grid: the day number shown and its state (0 a day of another month,
// 2 a day of the month, 1 the selected day).
struct MonthCell {
  std::int16_t day = 0;
  std::int16_t state = 0;
};
inline constexpr int kMonthCells = 42;
using MonthCells = std::array<MonthCell, kMonthCells>;
// The cells of the month of `shown`, row by row from Sunday; with `singleDate` the shown day is
// the selected one.
MonthCells FillMonthCells(TimeValue shown, bool singleDate);

// 0 when a and b fall on the same local day, else -1 when a < b and 1 when a > b.
int CompareDates(TimeValue a, TimeValue b);
// Local year of a minus local year of b.
int YearDifference(TimeValue a, TimeValue b);
// The local time value of a date (years since 1900, month 0-11, day) at h:m:s.
TimeValue LocalTimeOf(int yearsSince1900, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace cal
