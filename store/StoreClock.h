// The store's view of time: broken-down local and UTC dates of a time value and back, and the
// current time. The calendar works with the years 1980 to 2029.
#pragma once

#include <cstdint>

namespace store {

using TimeValue = std::int32_t;

// The nine fields of a broken-down time, as the time library hands them out.
struct StoreTimeFields {
  int second = 0;
  int minute = 0;
  int hour = 0;
  int day = 1;        // of the month, 1-31
  int month = 0;      // 0-11
  int year = 0;       // years since 1900
  int weekday = 0;    // 0-6 from Sunday
  int yearDay = 0;    // 0-365
  int daylight = -1;  // -1: left to the library
};

bool LocalTimeFields(TimeValue value, StoreTimeFields& out);
bool UtcTimeFields(TimeValue value, StoreTimeFields& out);
// The time value of local broken-down fields, normalising fields out of range; -1 when the
// date cannot be represented.
TimeValue MakeLocalTime(const StoreTimeFields& fields);
// Now, in seconds since 1970 UTC.
TimeValue CurrentTimeValue();

}  // namespace store
