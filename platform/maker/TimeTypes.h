// The time values and records that the time libraries hand to every subsystem.
#pragma once

#include <cstdint>

#include "platform/sys/WinTypes.h"

// Seconds since 1970-01-01 00:00 UTC; the program works with the years 1980 to 2029.
using TimeValue = std::int32_t;

// Broken-down time: nine 32-bit fields in this order (36 bytes).
struct TimeFields {
  std::int32_t tm_sec = 0;
  std::int32_t tm_min = 0;
  std::int32_t tm_hour = 0;
  std::int32_t tm_mday = 0;
  std::int32_t tm_mon = 0;    // 0-11
  std::int32_t tm_year = 0;   // years since 1900
  std::int32_t tm_wday = 0;   // 0 Sunday
  std::int32_t tm_yday = 0;   // 0-365
  std::int32_t tm_isdst = 0;  // 1 summer time, 0 standard, -1 unknown
};
static_assert(sizeof(TimeFields) == 36);

#ifndef HALVERN_SYSTEMTIME_DEFINED
#define HALVERN_SYSTEMTIME_DEFINED
struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;  // 1-12
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
using LPSYSTEMTIME = SYSTEMTIME*;
static_assert(sizeof(SYSTEMTIME) == 16);
#endif

#ifndef HALVERN_TIME_ZONE_INFORMATION_DEFINED
#define HALVERN_TIME_ZONE_INFORMATION_DEFINED
// UTC = local time + Bias minutes (+ DaylightBias more in summer time). A transition date with
// wYear 0 is a yearly rule: wMonth, the wDay-th (5 = last) wDayOfWeek, at wHour:wMinute local
// time (the summer-time start in standard time, its end in summer time); wMonth 0 = no summer
// time. Our own tables may carry a transition hour outside 0-23 (read as a signed 16-bit number)
// for rules that change the clock late at night or just before midnight of the rule's day.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  char16_t StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  char16_t DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
static_assert(sizeof(TIME_ZONE_INFORMATION) == 172);
#endif
