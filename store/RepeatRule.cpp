/*
 * Converts the repeat rule and the exception item to and from their packed little-endian bytes,
 * member by member, so the stored layout does not depend on how the structs are padded in memory.
 * Reading and writing use the same offsets; a change on one side has to be made on the other, or
 * stored files no longer read back. No length is passed in, so the caller makes sure the buffer is
 * large enough.
 */
#include "store/RepeatRule.h"

#include "platform/sys/LittleEndian.h"
#include "store/ClassBytes.h"

namespace store {

using sys::LoadU16;
using sys::LoadU32;
using sys::StoreU16;
using sys::StoreU32;

// Needs 50 readable bytes at b. The fields follow one another without padding: the one-byte
// weekMask at 42 puts dayMask at the odd offset 43.
void RepeatRule::Read(const std::uint8_t* b) {
  firstDate = static_cast<TimeValue>(LoadU32(b));
  lastDate = static_cast<TimeValue>(LoadU32(b + 4));
  startTime = static_cast<TimeValue>(LoadU32(b + 8));
  endTime = static_cast<TimeValue>(LoadU32(b + 12));
  zoneId = static_cast<std::int32_t>(LoadU32(b + 16));
  seriesId = LoadU32(b + 20);
  changedAt = static_cast<TimeValue>(LoadU32(b + 24));
  exceptionCount = static_cast<std::int32_t>(LoadU32(b + 28));
  exceptionBlock = LoadU32(b + 32);
  startSlot = static_cast<std::int16_t>(LoadU16(b + 36));
  ruleType = static_cast<std::int16_t>(LoadU16(b + 38));
  interval = static_cast<std::int16_t>(LoadU16(b + 40));
  weekMask = b[42];
  dayMask = LoadU32(b + 43);
  weekdayMask = b[47];
  reserved = static_cast<std::int16_t>(LoadU16(b + 48));
}

void RepeatRule::Write(std::uint8_t* b) const {
  StoreU32(b, static_cast<std::uint32_t>(firstDate));
  StoreU32(b + 4, static_cast<std::uint32_t>(lastDate));
  StoreU32(b + 8, static_cast<std::uint32_t>(startTime));
  StoreU32(b + 12, static_cast<std::uint32_t>(endTime));
  StoreU32(b + 16, static_cast<std::uint32_t>(zoneId));
  StoreU32(b + 20, seriesId);
  StoreU32(b + 24, static_cast<std::uint32_t>(changedAt));
  StoreU32(b + 28, static_cast<std::uint32_t>(exceptionCount));
  StoreU32(b + 32, exceptionBlock);
  StoreU16(b + 36, static_cast<std::uint16_t>(startSlot));
  StoreU16(b + 38, static_cast<std::uint16_t>(ruleType));
  StoreU16(b + 40, static_cast<std::uint16_t>(interval));
  b[42] = weekMask;
  StoreU32(b + 43, dayMask);
  b[47] = weekdayMask;
  StoreU16(b + 48, static_cast<std::uint16_t>(reserved));
}

void RepeatRule::AppendTo(std::string& out) const {
  std::uint8_t b[kRepeatRuleSize];
  Write(b);
  out.append(reinterpret_cast<const char*>(b), kRepeatRuleSize);
}

void RepeatException::Read(const std::uint8_t* b) {
  idTime = LoadU32(b);
  idCounter = LoadU32(b + 4);
  // The flag takes a four-byte word in the file and one byte in memory, so the low byte is kept
  // and AppendTo writes the upper three as zero.
  deleted = static_cast<std::uint8_t>(LoadU32(b + 8));
  formerStart = static_cast<TimeValue>(LoadU32(b + 12));
  newStart = static_cast<TimeValue>(LoadU32(b + 16));
}

void RepeatException::AppendTo(std::string& out) const {
  AppendU32(out, idTime);
  AppendU32(out, idCounter);
  AppendU32(out, deleted);
  AppendU32(out, static_cast<std::uint32_t>(formerStart));
  AppendU32(out, static_cast<std::uint32_t>(newStart));
}

// The range test comes before the shift, since week 0 would shift by -1, which is undefined. Mask
// 0x04 gives 1 for week 3 (shift by 2) and 0 for week 2.
int IsWeekOfMonthSet(std::uint8_t mask, int week) {
  return (week >= 1 && week <= 5 && (mask >> (week - 1)) & 1) ? 1 : 0;
}

}  // namespace store
