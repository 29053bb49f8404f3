/*
 * Converts between times and calendar fields by handing local work to the time library and
 * computing UTC midnights and offsets directly.
 */
#include "engine/EngineTime.h"

#include "platform/maker/CivilTime.h"
#include "platform/maker/ZnTime.h"

namespace engine {

TimeFields LocalFieldsOf(TimeValue value) {
  // A null result becomes all-zero fields, which DayNumberOf turns into 1900000.
  const TimeFields* f = ZnLocalTime(&value);
  return f ? *f : TimeFields{};
}

TimeFields UtcFieldsOf(TimeValue value) {
  const TimeFields* f = ZnUtcTime(&value);
  return f ? *f : TimeFields{};
}

TimeValue MakeLocalTime(TimeFields fields) { return ZnMakeTime(&fields); }

TimeValue LocalDateAtMinute(TimeValue day, int minuteOfDay, int second) {
  TimeFields f = LocalFieldsOf(day);
  f.tm_hour = 0;
  f.tm_min = minuteOfDay;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return MakeLocalTime(f);
}

TimeValue LocalMidnight(TimeValue value) { return LocalDateAtMinute(value, 0); }

TimeValue NextLocalMidnight(TimeValue value) {
  TimeFields f = LocalFieldsOf(value);
  f.tm_hour = f.tm_min = f.tm_sec = 0;
  // Steps the date, not 86400 seconds, because a local day can last 23 or 25 hours; day 32 is
  // normalised into the next month.
  f.tm_mday += 1;
  f.tm_isdst = -1;
  return MakeLocalTime(f);
}

TimeValue UtcFieldsToTimeValue(const TimeFields& fields) {
  return zn::ClampToTimeValue(zn::SecondsOfFields(fields));
}

TimeValue UtcMidnight(TimeValue value) {
  std::int64_t v = value;
  // Rounds down, so -1 belongs to the day starting at -86400.
  std::int64_t day = v >= 0 ? v / zn::kSecondsPerDay : -((-v + zn::kSecondsPerDay - 1) / zn::kSecondsPerDay);
  return zn::ClampToTimeValue(day * zn::kSecondsPerDay);
}

std::int32_t LocalOffsetSeconds(TimeValue value) {
  TimeFields f = LocalFieldsOf(value);
  // Local fields read as if UTC, minus the true time: 3600 for one hour ahead.
  return static_cast<std::int32_t>(zn::SecondsOfFields(f) - value);
}

}  // namespace engine
