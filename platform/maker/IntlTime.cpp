#include "platform/maker/IntlTime.h"

#include <ctime>

// Local fields of the C library's zone (TZ), until the time library's conversion zone is
// available to this library.
IntlDateParts IntlLocalParts(TimeValue value) {
  std::time_t t = value;
  std::tm tm{};
  localtime_r(&t, &tm);
  IntlDateParts p;
  p.year = tm.tm_year + 1900;
  p.month = tm.tm_mon;
  p.day = tm.tm_mday;
  p.hour = tm.tm_hour;
  p.minute = tm.tm_min;
  p.second = tm.tm_sec;
  p.weekday = tm.tm_wday;
  return p;
}
