// The 196-byte city record of "cityinfo.dat" and what it holds: names, zone id and the zone's
// annual rule. Bytes 0-86 follow the layout every caller reads; the rest carry the rule's exact
// times and the tz database name of the zone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/maker/ZoneRule.h"

namespace zn {

inline constexpr std::size_t kCityRecordSize = 196;
using CityRecord = std::array<std::uint8_t, kCityRecordSize>;

namespace city {
inline constexpr std::size_t kName = 0;         // NUL-terminated, 26 bytes
inline constexpr std::size_t kNameSize = 26;
inline constexpr std::size_t kRegion = 26;      // NUL-terminated, 46 bytes
inline constexpr std::size_t kRegionSize = 46;
inline constexpr std::size_t kZoneId = 72;      // uint8
inline constexpr std::size_t kExact = 73;       // uint8: 1 when bytes 87-91 hold the exact rule
inline constexpr std::size_t kOffset = 74;      // int16: hours * 100 + minutes, east positive
inline constexpr std::size_t kRuleKind = 76;    // 0 none, 1 n-th weekday, 2 fixed day
inline constexpr std::size_t kStart = 77;       // PM flag, hour, week/day, weekday, month
inline constexpr std::size_t kEnd = 82;         // the same for the end of summer time
inline constexpr std::size_t kDstMinutes = 87;  // uint8: summer-time amount in minutes
inline constexpr std::size_t kStartMinutes = 88;  // int16: exact time of the start, minutes
inline constexpr std::size_t kEndMinutes = 90;    // int16: exact time of the end, minutes
inline constexpr std::size_t kZoneName = 96;      // NUL-terminated tz database name, 64 bytes
inline constexpr std::size_t kZoneNameSize = 64;
inline constexpr std::size_t kStdAbbrev = 160;    // NUL-terminated, 12 bytes
inline constexpr std::size_t kDstAbbrev = 172;    // NUL-terminated, 12 bytes
inline constexpr std::size_t kAbbrevSize = 12;
inline constexpr std::size_t kWord = 192;         // int16, free for the file's users
inline constexpr std::size_t kDeleted = 194;      // int8: nonzero = deleted
}  // namespace city

struct CityInfo {
  std::string name;
  std::string region;
  std::string zoneName;
  std::string stdAbbrev;
  std::string dstAbbrev;
  std::uint8_t zoneId = 0;
  ZoneRule rule;
};

// Fails (false) when a name does not fit its field.
bool EncodeCity(const CityInfo& info, CityRecord& record);
// The rule a record states. Records without the exact times read their hour fields, with one
// hour of summer time.
ZoneRule RuleOfCity(const std::uint8_t* record);
std::string CityText(const std::uint8_t* record, std::size_t offset, std::size_t size);
inline std::string CityName(const std::uint8_t* r) { return CityText(r, city::kName, city::kNameSize); }
inline std::string CityRegion(const std::uint8_t* r) { return CityText(r, city::kRegion, city::kRegionSize); }
inline std::string CityZoneName(const std::uint8_t* r) { return CityText(r, city::kZoneName, city::kZoneNameSize); }
inline std::uint8_t CityZoneId(const std::uint8_t* r) { return r[city::kZoneId]; }
inline bool CityDeleted(const std::uint8_t* r) { return r[city::kDeleted] != 0; }
// Offset as written: hours * 100 + minutes (-500, 530).
std::int16_t CityOffsetField(const std::uint8_t* r);

}  // namespace zn
