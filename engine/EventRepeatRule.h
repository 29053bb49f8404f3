// The repeat rule the vCalendar import hangs on an imported event record.
#pragma once

#include <cstdint>

#include "platform/maker/TimeTypes.h"

struct EventRepeatRule {
  std::uint32_t unused = 0;
  TimeValue endDate = 0;           // 0: the series ends by count
  std::int16_t interval = 1;
  std::int16_t typeBits = 0;       // 0x1 monthly by week, 0x2 monthly by day, 0x4 weekly, 0x8 daily
  std::uint32_t firstMask = 0;     // weeks (0x1-0x8, 0x10/0x20 last), days, or weekdays (bit 0 Monday)
  std::uint32_t secondMask = 0;    // monthly by week: the weekdays, bit 0 Monday
  std::int32_t count = 0;
};

inline constexpr std::int16_t kImportMonthlyByWeek = 0x1;
inline constexpr std::int16_t kImportMonthlyByDay = 0x2;
inline constexpr std::int16_t kImportWeekly = 0x4;
inline constexpr std::int16_t kImportDaily = 0x8;
