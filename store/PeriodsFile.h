// The sectioned file of holidays and dated periods: a 26-byte tag, a directory of ten sections
// and the sections' 71-byte records. Reads the current form and the previous planner's form
// (whose records are 59 bytes, or 57 for the periods of its last version) and writes the current
// form through an atomic replace.
//
//   0 tag (9 characters, NUL-padded to 26) | 26 ten entries {u16 kind, u16 count, u16 length,
//   u32 offset} | 126 the sections
#pragma once

#include "store/PeriodRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

inline constexpr int kHolidaySection = 13019;
inline constexpr int kPeriodSection = 13020;
inline constexpr std::size_t kPeriodsTagSize = 26;
inline constexpr std::size_t kPeriodsSectionCount = 10;
inline constexpr std::size_t kPeriodsFirstSection = 126;
// A section's byte length is a 16-bit field: 923 records of 71 bytes is the most it can describe.
inline constexpr std::size_t kMaxSectionRecords = 923;
// The periods of the previous planner's last version carry no id: start, end, name[49].
inline constexpr std::size_t kOldestPeriodRecordSize = 57;

struct PeriodsSectionEntry {
  std::uint16_t kind = 0;
  std::uint16_t count = 0;
  std::uint16_t length = 0;
  std::uint32_t offset = 0;
};

struct PeriodsFileState {
  std::array<std::uint8_t, kPeriodsTagSize> tag{};
  std::array<PeriodsSectionEntry, kPeriodsSectionCount> directory{};
  std::vector<PeriodRecord> holidays;
  std::vector<PeriodRecord> periods;
};

struct DataFileCounts {
  std::uint32_t holidays = 0;
  std::uint32_t periods = 0;
};

enum class PeriodsFileResult {
  Read,         // the records are in the state
  NoFile,       // the file could not be opened
  UnknownTag,   // neither form: nothing read
  Damaged,      // a section lies outside the file, is too long, has an unknown record size or
                // has bytes but a count of 0
};

std::string CurrentPeriodsTag();  // string 13265
std::string OlderPeriodsTag();    // string 2957

// Reads the bytes of a periods file of either form into `state` (replacing what it held).
// Dated periods whose start or end is 299999999 or less or above 2000000000 are dropped.
PeriodsFileResult ParsePeriodsFile(std::string_view bytes, PeriodsFileState& state,
                                   DataFileCounts& counts);
// Reads the file at `path`; a missing file is created empty first, as the data folder expects.
PeriodsFileResult OpenDataFile(const std::string& path, PeriodsFileState& state, DataFileCounts& counts);
// The current form of `state`: the tag renewed, the holidays and periods each in the first entry of
// their kind (a missing one takes the first free entry), other entries cleared, sections in
// directory order from offset 126. Empty when a list holds more than 923 records.
std::string BuildPeriodsFile(PeriodsFileState& state);
// Replaces the file atomically with BuildPeriodsFile; the empty file when both lists are empty.
// False (the file untouched) when a list is too long or the write fails.
bool WriteDataFile50(const std::string& path, PeriodsFileState& state);
// The 126-byte file of the tag and one empty holiday section.
std::string EmptyPeriodsFileBytes();
bool CreateEmptyDataFile(const std::string& path);

}  // namespace store
