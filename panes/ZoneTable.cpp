/*
 * Converts between the zone file's fixed-size records and a list of ids and names. LoadZoneTable
 * reads the file and hands it to ParseZoneTable, which cuts the names and sorts; ZoneTableBytes
 * goes the other way.
 */
#include "panes/ZoneTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/sys/File.h"

namespace panes {
namespace {

// The casts to unsigned char are needed because std::tolower is undefined for negative values.
// Names that differ in case alone count as equal, and the stable sort keeps their order.
bool NameBefore(const ZoneTableEntry& a, const ZoneTableEntry& b) {
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

std::string CutWhole(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
  // back: for a character in bytes 29 and 30, a limit of 30 becomes 29.
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut));
}

}  // namespace

void SortZoneTable(std::vector<ZoneTableEntry>& zones) { std::stable_sort(zones.begin(), zones.end(), NameBefore); }

std::vector<ZoneTableEntry> ParseZoneTable(std::string_view bytes) {
  std::vector<ZoneTableEntry> zones;
  const std::size_t n = bytes.size() / kZoneRecordBytes;
  zones.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string_view record = bytes.substr(i * kZoneRecordBytes, kZoneRecordBytes);
    const std::string_view text = record.substr(1);
    ZoneTableEntry e;
    e.id = static_cast<std::uint8_t>(record[0]);
    e.name = CutWhole(text.substr(0, std::min(text.find('\0'), text.size())), kZoneNameBytes);
    zones.push_back(std::move(e));
  }
  SortZoneTable(zones);
  return zones;
}

std::string ZoneTableBytes(const std::vector<ZoneTableEntry>& zones) {
  // The zero fill ends the names: at most 32 bytes are copied after the id, so the record's last
  // byte stays NUL.
  std::string out(zones.size() * kZoneRecordBytes, '\0');
  for (std::size_t i = 0; i < zones.size(); ++i) {
    out[i * kZoneRecordBytes] = static_cast<char>(zones[i].id);
    std::memcpy(out.data() + i * kZoneRecordBytes + 1, zones[i].name.data(),
                std::min(zones[i].name.size(), kZoneRecordBytes - 2));
  }
  return out;
}

std::vector<ZoneTableEntry> LoadZoneTable(const std::string& path) {
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, std::size_t(1) << 20)) return {};
  return ParseZoneTable(bytes);
}

}  // namespace panes
