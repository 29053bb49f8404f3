// The older repeat-pattern file brought to the current form, and the old schedule time word the
// older stores and patterns share.
//
// Pattern file: 26-byte tag, int16 count at 26, count directory entries of 8 bytes from 28
// {int16 kind, int16 length, int32 offset}, then the patterns.
//   tag 2919: 22 bytes of rule fields, for a schedule pattern the old time word (4 bytes), the text
//   tag 2920: 22 bytes of rule fields, for a schedule pattern its time range and flags, the text
//   current (13266): a 50-byte RepeatRule, an int32 exception count, the exceptions, the text
// The 22 bytes: FirstDate, LastDate, int16 StartSlot, RuleType, Interval, u8 WeekMask, u32 DayMask,
// u8 WeekdayMask, int16 reserved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// The time range and flags of a schedule entry for an old time word in `slot` (quarter hours
// from midnight): the duration in bits 16-20 (0 or 1, or bit 9 in a store field, one quarter),
// the alarm lead index in bits 28-30, the sound in 25-27, and four marks.
void OldTimeWordToEntryWords(int slot, std::uint32_t oldWord, bool storeField, std::uint32_t& range,
                             std::uint32_t& flags);

// The current-form bytes of a pattern file tagged 2919 or 2920; each pattern gets the home zone
// `zoneId`, no exceptions, its text unchanged, and a series id of its own counted from `seriesBase`.
// False with a reason when the file is not in an older form or breaks its layout.
bool ConvertOlderPatternBytes(std::string_view bytes, std::int32_t zoneId, std::uint32_t seriesBase,
                              std::string& out, std::string& error);

// Converts an older repeat-pattern file in place, after a verified backup of its calendar's files:
// 1 when the file now has the current form; anything else leaves it as it was (the user is told).
int ConvertOlderPatternFile(const std::string& path);

}  // namespace store
