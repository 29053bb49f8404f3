/*
 * Turns a time value into date fields, copying them at once out of the buffer ZnLocalTime shares;
 * null fields give default parts.
 */
#include "platform/maker/IntlTime.h"

#include "platform/maker/ZnTime.h"

IntlDateParts IntlPartsOf(const TimeFields& f) {
  IntlDateParts p;
  p.year = IntlFullYear(f.tm_year);
  p.month = f.tm_mon;
  p.day = f.tm_mday;
  p.hour = f.tm_hour;
  p.minute = f.tm_min;
  p.second = f.tm_sec;
  return p;
}

IntlDateParts IntlLocalParts(TimeValue value) {
  const TimeFields* fields = ZnLocalTime(&value);
  return fields ? IntlPartsOf(*fields) : IntlDateParts{};
}
