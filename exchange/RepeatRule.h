// Repeat rules of imported events: the vCalendar 1.0 rule (D2 #5, W1 MO WE FR 19991231T000000,
// MP1 1+ MO #12, MD1 1 15 LD) and the iCalendar RRULE forms the calendar can hold, both read into
// the 28-byte repeat record the repeat store takes.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/maker/TimeTypes.h"

namespace exch {

// Every field lies at its natural alignment, so the 28 bytes need no packing.
struct ImportRepeatRecord {
  std::uint32_t reserved0 = 0;
  TimeValue endTime = 0;  // 0: no end date
  std::uint16_t interval = 0;
  std::uint16_t kind = 0;
  std::uint32_t dayMask = 0;
  std::uint32_t weekdayMask = 0;
  std::uint32_t count = 0;  // 0: no count
  std::uint32_t reserved1 = 0;
};
static_assert(sizeof(ImportRepeatRecord) == 28);

enum RepeatKind : std::uint16_t { kRepeatNone = 0, kRepeatMonthlyByPosition = 1, kRepeatMonthlyByDay = 2,
                                  kRepeatWeekly = 4, kRepeatDaily = 8 };

// Results: 2 a rule read into the record, 1 no repeat (a one-off event), 0 no rule text,
// -2 a malformed rule (message 4643), -3 a rule the calendar does not support (message 4644).
inline constexpr int kRuleRead = 2;
inline constexpr int kRuleOneOff = 1;
inline constexpr int kRuleEmpty = 0;
inline constexpr int kRuleMalformed = -2;
inline constexpr int kRuleUnsupported = -3;

// Weekday bits: SU 64, MO 1, TU 2, WE 4, TH 8, FR 16, SA 32.
inline constexpr std::uint32_t kSunday = 64;

// Reads either form (an iCalendar rule holds "FREQ="). `start` is the event's first start, from
// which an iCalendar rule without BYDAY or BYMONTHDAY takes its day.
int ReadRepeatRule(std::string_view rule, TimeValue start, ImportRepeatRecord* out);
int ReadVCalendarRule(std::string_view rule, ImportRepeatRecord* out);
int ReadICalendarRule(std::string_view rule, TimeValue start, ImportRepeatRecord* out);

}  // namespace exch
