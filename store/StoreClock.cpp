#include "store/StoreClock.h"

#include <ctime>

namespace store {

namespace {
void FromTm(const std::tm& tm, StoreTimeFields& out) {
  out.second = tm.tm_sec;
  out.minute = tm.tm_min;
  out.hour = tm.tm_hour;
  out.day = tm.tm_mday;
  out.month = tm.tm_mon;
  out.year = tm.tm_year;
  out.weekday = tm.tm_wday;
  out.yearDay = tm.tm_yday;
  out.daylight = tm.tm_isdst;
}
}  // namespace

// The system's zone rules (the tz database) serve the store until the maker's time library
// gives every subsystem one source of conversions.
bool LocalTimeFields(TimeValue value, StoreTimeFields& out) {
  std::time_t t = value;
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  FromTm(tm, out);
  return true;
}

bool UtcTimeFields(TimeValue value, StoreTimeFields& out) {
  std::time_t t = value;
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return false;
  FromTm(tm, out);
  return true;
}

TimeValue MakeLocalTime(const StoreTimeFields& f) {
  std::tm tm{};
  tm.tm_sec = f.second;
  tm.tm_min = f.minute;
  tm.tm_hour = f.hour;
  tm.tm_mday = f.day;
  tm.tm_mon = f.month;
  tm.tm_year = f.year;
  tm.tm_isdst = f.daylight;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1) || t > INT32_MAX || t < INT32_MIN) return -1;
  return static_cast<TimeValue>(t);
}

TimeValue CurrentTimeValue() { return static_cast<TimeValue>(std::time(nullptr)); }

}  // namespace store
