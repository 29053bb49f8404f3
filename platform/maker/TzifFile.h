// Reading a compiled zone file of the system's tz database: its transitions, its local time
// types and the rule text at its end that states the zone's current annual rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zn {

struct TzifData {
  struct Type {
    std::int32_t utcOffset = 0;  // seconds east
    bool isDst = false;
  };
  std::vector<std::int64_t> times;   // transition instants, ascending
  std::vector<std::uint8_t> typeOf;  // local time type from each transition on
  std::vector<Type> types;
  std::string footer;                // POSIX TZ text, may be empty
};

// Reads a zone file; every count and index is checked against the file's size. False for a
// file that is missing, truncated or not a zone file.
bool ReadTzifFile(const std::string& path, TzifData& data);
bool ParseTzif(const std::string& bytes, TzifData& data);

// The offset (seconds east) at an instant by the file's transitions; `beyond` is set when the
// instant lies after the last transition, where the footer's rule governs.
std::int32_t TzifOffsetAt(const TzifData& data, std::int64_t utc, bool* beyond);

}  // namespace zn
