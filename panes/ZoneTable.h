// The time-zone table the event property sheet offers: the data folder's file of 34-byte
// records (byte 0 the zone id, then its NUL-terminated name), read whole and sorted by name
// without case. Names are cut to 30 bytes; a damaged record never reads past its 34 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace panes {

inline constexpr std::size_t kZoneRecordBytes = 34;
inline constexpr std::size_t kZoneNameBytes = 30;

struct ZoneTableEntry {
  std::uint8_t id = 0;
  std::string name;
};

// The entries of a file's bytes, sorted by name; a trailing partial record is ignored.
std::vector<ZoneTableEntry> ParseZoneTable(std::string_view bytes);
// The file's bytes for a list of zones (in the order given).
std::string ZoneTableBytes(const std::vector<ZoneTableEntry>& zones);
// Reads the file; an empty table when it is missing, unreadable or over 1 MB.
std::vector<ZoneTableEntry> LoadZoneTable(const std::string& path);
// Sorts by name without case.
void SortZoneTable(std::vector<ZoneTableEntry>& zones);

}  // namespace panes
