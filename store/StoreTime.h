// The store classes' own time value: seconds on the TimeValue scale, with zone-free calendar
// fields (the value read as UTC), and the zone-free calendar functions they are built on.
#pragma once

#include <cstdint>

#include "platform/maker/TimeTypes.h"

class StoreTime {
 public:
  StoreTime() = default;
  explicit StoreTime(std::int32_t value) : value_(value) {}
  // Month 1-12; no zone.
  StoreTime(int year, int month, int day, int hour, int minute, int second);
  // Fields that may lie out of range (month normalised into the year first); no zone.
  explicit StoreTime(const TimeFields& fields);

  std::int32_t Value() const { return value_; }
  void SetValue(std::int32_t value) { value_ = value; }

  void SetFromDate(int year, int month, int day, int hour, int minute, int second);
  // The n-th (0-3; 4 or more: last) weekday (0 Sunday) of a month (1-12), at hour:00:00.
  void SetToNthWeekday(int year, int month, int week, int weekday, int hour);

  void AddSeconds(std::int64_t n);
  void SubtractSeconds(std::int64_t n);
  void AddDayTime(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds);
  void AddStoreTime(const StoreTime& other);

  // 1 when start <= value < end.
  int IsWithin(const StoreTime& start, const StoreTime& end) const;

  // A value held by the module, set to this value + n; valid until the next call.
  StoreTime& OffsetCopy(std::int64_t n) const;

  // Recomputes and returns the zone-free fields of the value (daylight flag -1).
  const TimeFields& StoreTimeFields();

 private:
  std::int32_t value_ = 0;
  TimeFields fields_{};
};

bool IsLeapYear(int year);
int LeapDaysBefore(int year);
// 1-based day of the year of a date (month 1-12).
int DayOfYearOf(int year, int month, int day);
// 0 Sunday.
int DayOfWeekOf(int year, int month, int day);
std::int64_t SecondsFromDate(int year, int month, int day, int hour, int minute, int second);

// The current UTC time of the system clock, also stored through `out` when given.
TimeValue StoreCurrentTime(TimeValue* out);
