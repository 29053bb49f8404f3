// The day index of a planner store's data file: the 26-byte tag header, the year directory of
// 100 six-byte entries at offset 26, and year blocks of 17-byte day entries. All integers are
// little-endian and packed without gaps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/LittleEndian.h"

namespace store {

inline constexpr int kTagHeaderSize = 26;
inline constexpr int kTagTextSize = 10;  // nine characters and their NUL
inline constexpr int kDirectoryOffset = 26;
inline constexpr int kYearCount = 100;
inline constexpr int kYearEntrySize = 6;
inline constexpr int kDirectorySize = kYearCount * kYearEntrySize;  // 600
inline constexpr int kFirstBlockOffset = kDirectoryOffset + kDirectorySize;  // 626
inline constexpr int kDayEntrySize = 17;
// Longest record a day entry may name: longer ones are damaged entries.
inline constexpr std::int32_t kMaxDayRecordLength = 864000;
inline constexpr std::int32_t kMaxScheduleRecordLength = 1728000;

struct DayEntry {
  std::int32_t dataOffset = 0;
  std::int32_t journalOffset = 0;
  std::uint8_t pending = 0;
  std::int32_t dataLength = 0;
  std::int32_t journalLength = 0;
  bool operator==(const DayEntry&) const = default;
};

void EncodeDayEntry(const DayEntry& entry, unsigned char* out);
DayEntry DecodeDayEntry(const unsigned char* in);

struct YearDirectoryEntry {
  std::int16_t yearKey = 0;  // years since 1900; 0 = free
  std::int32_t offset = 0;   // of the year block from the start of the file
  bool operator==(const YearDirectoryEntry&) const = default;
};

struct YearDirectory {
  std::array<YearDirectoryEntry, kYearCount> entries{};
  // The entry of a year key, -1 when none holds it.
  int Find(int yearKey) const;
  // The first free entry, -1 when all 100 are taken.
  int FirstFree() const;
};

void EncodeYearDirectory(const YearDirectory& dir, unsigned char* out);
YearDirectory DecodeYearDirectory(const unsigned char* in);

// The year and day under which a date is filed: for the to-do store the day index is the list.
struct DayKey {
  int yearKey = 0;
  int dayIndex = 0;
};

// A year block of `count` entries, each empty with its data offset just past the block.
std::string BuildYearBlock(std::int64_t blockOffset, int count);
// The 26-byte tag header holding `tag` (at most nine characters), the rest zero.
std::string BuildTagHeader(std::string_view tag);
// True when the header's first nine bytes hold the tag, the texts ending together at a NUL.
bool TagMatches(const unsigned char* header, std::string_view tag);

using sys::LoadU32;
using sys::StoreU32;

}  // namespace store
