// Time arithmetic of the slot engine: local and UTC fields of a time, local times made from
// fields, and the quarter-hour slot of a time of day. All local work goes through the time
// library's conversion zone, so the engine and every other subsystem agree.
#pragma once

#include <cstdint>

#include "platform/maker/TimeTypes.h"

namespace engine {

inline constexpr int kSlotsPerDay = 96;
inline constexpr int kPositionsPerSlot = 3;
inline constexpr std::uint32_t kUnsetWord = 0x80808080u;

TimeFields LocalFieldsOf(TimeValue value);
TimeFields UtcFieldsOf(TimeValue value);
// Local wall-clock fields (daylight flag -1 unless set) made a time; the fields are normalised.
TimeValue MakeLocalTime(TimeFields fields);
// Local time of a date (the local date of `day`) at a minute of the day (may exceed 1440).
TimeValue LocalDateAtMinute(TimeValue day, int minuteOfDay, int second = 0);
// Local 00:00:00 of the local date of `value`, and of the following local date.
TimeValue LocalMidnight(TimeValue value);
TimeValue NextLocalMidnight(TimeValue value);
// UTC fields (possibly out of range) made a time.
TimeValue UtcFieldsToTimeValue(const TimeFields& fields);
// 00:00:00 UTC of the UTC date of `value`.
TimeValue UtcMidnight(TimeValue value);
// Seconds to add to UTC to get local wall-clock time at `value`.
std::int32_t LocalOffsetSeconds(TimeValue value);

// A date as the slot tables compare them: full year * 1000 + day of year.
inline std::int32_t DayNumberOf(const TimeFields& f) { return (f.tm_year + 1900) * 1000 + f.tm_yday; }
inline int MinuteOfDay(const TimeFields& f) { return f.tm_hour * 60 + f.tm_min; }
inline int StartSlotOf(const TimeFields& f) { return MinuteOfDay(f) / 15; }
// The slot holding an end's last minute: an end at 00:00 gives 0; never below `startSlot`.
inline int EndSlotOf(const TimeFields& f, int startSlot) {
  int slot = (MinuteOfDay(f) - 1) / 15;
  return slot < startSlot ? startSlot : slot;
}

// A packed time range: start hour 24-28, start minute 16-21, end hour 8-12, end minute 0-5.
inline std::uint32_t PackRange(int startHour, int startMinute, int endHour, int endMinute) {
  return (static_cast<std::uint32_t>(startHour & 0x1F) << 24) | (static_cast<std::uint32_t>(startMinute & 0x3F) << 16) |
         (static_cast<std::uint32_t>(endHour & 0x1F) << 8) | static_cast<std::uint32_t>(endMinute & 0x3F) | kUnsetWord;
}
inline bool RangeIsUnset(std::uint32_t range) { return range == 0 || range == kUnsetWord; }
inline int RangeStartHour(std::uint32_t r) { return static_cast<int>((r >> 24) & 0x1F); }
inline int RangeStartMinute(std::uint32_t r) { return static_cast<int>((r >> 16) & 0x3F); }
inline int RangeEndHour(std::uint32_t r) { return static_cast<int>((r >> 8) & 0x1F); }
inline int RangeEndMinute(std::uint32_t r) { return static_cast<int>(r & 0x3F); }

}  // namespace engine
