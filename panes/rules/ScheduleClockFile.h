// The world-clock companion's clock file ("clocks.dat" in the data folder). It belongs to that
// program and is only read here: exactly eight 152-byte records, or nothing.
#pragma once

#include <array>
#include <string>

inline constexpr char kClockFileName[] = "clocks.dat";
inline constexpr std::size_t kClockRecordSize = 152;
inline constexpr std::size_t kClockCount = 8;
inline constexpr std::size_t kClockFileSize = kClockRecordSize * kClockCount;  // 1216

struct ClockEntry {
  std::string shown;  // the display name when the record asks for it, else the city name
  std::string city;
  std::string region;
};

struct ClockList {
  std::array<ClockEntry, kClockCount> clocks;
  int home = 0;            // the record marked as the home clock (0 when none is)
  bool valid = false;      // the file was read
  bool localMarked = false;  // a record has 0 in both its home word and the word after it
};

// Reads the clock file at path. A missing file or one of any other size gives an empty list.
// Every name ends within its field, whatever the file holds.
ClockList LoadClockFile(const std::string& path);
