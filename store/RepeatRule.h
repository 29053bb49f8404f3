// The rule of a repeating series and the exception item of one occurrence, byte for byte as the
// pattern file and the repeating-records file keep them (packed, little-endian).
//
// RepeatRule, 50 bytes:
//   0 FirstDate | 4 LastDate | 8 StartTime | 12 EndTime | 16 ZoneId | 20 SeriesId | 24 ChangedAt
//   28 ExceptionCount | 32 ExceptionBlock | 36 int16 StartSlot | 38 int16 RuleType
//   40 int16 Interval | 42 u8 WeekMask | 43 u32 DayMask | 47 u8 WeekdayMask | 48 int16 reserved
// RepeatException, 20 bytes: id time, id counter, deleted flag, former start, new start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/maker/TimeTypes.h"

namespace store {

inline constexpr std::size_t kRepeatRuleSize = 50;
inline constexpr std::size_t kRepeatExceptionSize = 20;

enum RepeatRuleType : std::int16_t {
  kMonthlyByWeek = 1,
  kMonthlyByDay = 2,
  kWeekly = 3,
  kDaily = 4,
};

struct RepeatRule {
  TimeValue firstDate = 0;
  TimeValue lastDate = 0;
  TimeValue startTime = 0;
  TimeValue endTime = 0;
  std::int32_t zoneId = 0;
  std::uint32_t seriesId = 0;
  TimeValue changedAt = 0;
  std::int32_t exceptionCount = 0;
  std::uint32_t exceptionBlock = 0;
  std::int16_t startSlot = 0;
  std::int16_t ruleType = 0;
  std::int16_t interval = 0;
  std::uint8_t weekMask = 0;
  std::uint32_t dayMask = 0;
  std::uint8_t weekdayMask = 0;
  std::int16_t reserved = 0;

  void Read(const std::uint8_t* bytes);
  void Write(std::uint8_t* bytes) const;
  void AppendTo(std::string& out) const;
  bool operator==(const RepeatRule&) const = default;
};

struct RepeatException {
  std::uint32_t idTime = 0;
  std::uint32_t idCounter = 0;
  std::uint8_t deleted = 1;
  TimeValue formerStart = 0;
  TimeValue newStart = 0;

  void Read(const std::uint8_t* bytes);
  void AppendTo(std::string& out) const;
  bool operator==(const RepeatException&) const = default;
};

// 1 when bit week - 1 of the mask is set, for week 1-5; 0 for any other week.
int IsWeekOfMonthSet(std::uint8_t mask, int week);

}  // namespace store
