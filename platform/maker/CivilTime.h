// Zone-free calendar arithmetic on the proleptic Gregorian calendar, exact for any year the
// 64-bit counts can hold. Every time conversion of the program rests on these functions.
#pragma once

#include <cstdint>

#include "platform/maker/TimeTypes.h"

namespace zn {

inline constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeapYear(std::int64_t year);
int DaysInMonth(std::int64_t year, int month1to12);
// Days since 1970-01-01 of the given date (month 1-12, day 1-31).
std::int64_t DaysFromCivil(std::int64_t year, int month1to12, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month1to12, int& day);
// 0 Sunday .. 6 Saturday.
int WeekdayOfDays(std::int64_t days);

// Fills every field but tm_isdst from seconds read as wall-clock time (no zone).
void BreakDownSeconds(std::int64_t seconds, TimeFields& fields);
// Wall-clock seconds of fields that may lie out of range in either direction (months above 11
// move into later years, negative minutes into earlier hours...). No year window: tm_year is
// years since 1900 as it stands.
std::int64_t SecondsOfFields(const TimeFields& fields);

// The day of a yearly rule: the n-th (0-3; 4 or more: last) weekday of a month (0-11), as days
// since 1970.
std::int64_t NthWeekdayDays(std::int64_t year, int month0, int week, int weekday);

// Local fields as a SYSTEMTIME (full year, month 1-12, milliseconds 0).
SYSTEMTIME SystemTimeOfLocalFields(const TimeFields& fields);

// Clamps to the range of a TimeValue.
TimeValue ClampToTimeValue(std::int64_t seconds);

}  // namespace zn
