// The world clock's list of clocks, "clocks.dat" in the data folder: exactly 1,216 bytes, eight
// records of 152 bytes (city name, region name, display name, whether the display name is shown,
// whether the clock is the home clock). A slot with an empty city name holds no clock. The file is
// replaced whole, so a failed save leaves the old list.
#pragma once

#include <array>
#include <string>

namespace zn {

inline constexpr std::size_t kClockCount = 8;
inline constexpr std::size_t kClockRecordSize = 152;
inline constexpr std::size_t kClockFileSize = kClockCount * kClockRecordSize;
inline constexpr const char* kClockFileName = "clocks.dat";

struct Clock {
  std::string city;     // at most 25 bytes; empty: a free slot
  std::string region;   // at most 35 bytes
  std::string display;  // at most 61 bytes
  bool showDisplay = false;
  bool home = false;
  int extra = 0;        // the record's third word, kept as read
  bool Used() const { return !city.empty(); }
  std::string ShownName() const { return showDisplay && !display.empty() ? display : city; }
};

using ClockList = std::array<Clock, kClockCount>;

enum class ClockFileResult { Ok, Missing, Damaged };

// Reads the list; a file of any other size is Damaged and leaves `clocks` untouched.
ClockFileResult ReadClockFile(const std::string& path, ClockList& clocks);
// Writes the list atomically; names longer than their fields are cut on a byte boundary that
// keeps UTF-8 characters whole. False when the file could not be replaced.
bool WriteClockFile(const std::string& path, const ClockList& clocks);
std::string EncodeClockFile(const ClockList& clocks);
// The path in the data folder.
std::string ClockFilePath();

}  // namespace zn
