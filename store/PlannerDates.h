// Date arithmetic of the planner over local broken-down time, and the dates of the planner
// settings file.
#pragma once

#include "platform/maker/TimeTypes.h"

#include <string>
#include <string_view>

namespace store {

// n days later; a result in 2029 or later is never later than 31 December 2029 23:59:59.
TimeValue AddDaysToTime(TimeValue time, int n);
TimeValue AddMonthsToTime(TimeValue time, int n);
// The same time of day on the first of its month.
TimeValue FirstOfMonth(TimeValue time);
// The first of the next month, minus one day.
TimeValue LastOfMonth(TimeValue time);
// The first day of the month with that weekday (0 Sunday), at the time of day of the first.
TimeValue FirstWeekdayInMonth(TimeValue time, int weekday);
// True when the broken-down values (years since 1900, month 0-11, day), normalised, are today.
bool IsTodayDate(int yearsSince1900, int month, int day, TimeValue now);

// The local date as the settings file keeps it: month/day/year with a four-digit year.
std::string FormatDateForIni(TimeValue time);
// Parts separated by '/': order 1 month/day/year, 2 day/month/year, 3 year/month/day. A year is
// four digits from 1980 to 2029, or two digits 90-99 as older files wrote them. 1 with midnight
// of that date in `out`, 0 for a text out of range.
int ParseDateForIni(std::string_view text, TimeValue& out, int order);

}  // namespace store
