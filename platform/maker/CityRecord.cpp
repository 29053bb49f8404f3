/*
 * Converts a CityInfo to the flat city record, and reads the record's texts, offset and rule back.
 * A rule with summer time is written twice, as coarse hour fields and as exact minutes. RuleOfCity
 * reads the coarse form first and overrides it when the exact flag is 1. Both numbers and texts
 * are placed byte by byte, so the layout does not depend on the machine.
 */
#include "platform/maker/CityRecord.h"

#include <cstring>

namespace zn {

namespace {

void PutInt16(std::uint8_t* at, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  at[0] = static_cast<std::uint8_t>(u & 0xFF);
  at[1] = static_cast<std::uint8_t>(u >> 8);
}

std::int16_t GetInt16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

bool PutText(CityRecord& r, std::size_t offset, std::size_t size, const std::string& text) {
  // The extra byte keeps room for the NUL, which the zero fill in EncodeCity has already put
  // there: a 26-byte field takes 25 bytes of text.
  if (text.size() + 1 > size) return false;
  std::memcpy(r.data() + offset, text.data(), text.size());
  return true;
}

// PM flag, hour, week or day, weekday, month.
void PutChange(std::uint8_t* at, const RuleDay& d) {
  // The hour field holds only 0-23, so other times are clamped here: 1500 minutes is hour 25,
  // stored as 23 (PM flag 1, hour 11). The exact minutes are stored separately.
  int hour = d.minutes >= 0 ? d.minutes / 60 : 0;
  if (hour > 23) hour = 23;
  at[0] = hour >= 12 ? 1 : 0;
  at[1] = static_cast<std::uint8_t>(hour >= 12 ? hour - 12 : hour);
  at[2] = d.week;
  at[3] = d.weekday;
  at[4] = d.month;
}

RuleDay GetChange(const std::uint8_t* at, std::uint8_t kind) {
  RuleDay d;
  d.kind = kind;
  d.minutes = (at[1] + (at[0] ? 12 : 0)) * 60;
  d.week = at[2];
  // The remainders keep weekday within 0-6 and month within 0-11 whatever the bytes hold.
  d.weekday = static_cast<std::uint8_t>(at[3] % 7);
  d.month = static_cast<std::uint8_t>(at[4] % 12);
  return d;
}

}  // namespace

bool EncodeCity(const CityInfo& info, CityRecord& r) {
  r.fill(0);
  if (!PutText(r, city::kName, city::kNameSize, info.name) ||
      !PutText(r, city::kRegion, city::kRegionSize, info.region) ||
      !PutText(r, city::kZoneName, city::kZoneNameSize, info.zoneName) ||
      !PutText(r, city::kStdAbbrev, city::kAbbrevSize, info.stdAbbrev) ||
      !PutText(r, city::kDstAbbrev, city::kAbbrevSize, info.dstAbbrev)) {
    return false;
  }
  const ZoneRule& rule = info.rule;
  r[city::kZoneId] = info.zoneId;
  r[city::kExact] = 1;
  const int east = rule.offsetMinutes;
  const int magnitude = east < 0 ? -east : east;
  // The sign is split off so that hours and minutes are packed from a positive number: -210
  // minutes becomes 330, then -330.
  PutInt16(&r[city::kOffset], (east < 0 ? -1 : 1) * (magnitude / 60 * 100 + magnitude % 60));
  if (rule.HasSummerTime()) {
    // One kind byte serves both changes, and the summer amount has a single byte. A false return
    // leaves the record partly filled.
    if (rule.dstMinutes > 255 || rule.start.kind != rule.end.kind) return false;
    r[city::kRuleKind] = rule.start.kind;
    PutChange(&r[city::kStart], rule.start);
    PutChange(&r[city::kEnd], rule.end);
    r[city::kDstMinutes] = static_cast<std::uint8_t>(rule.dstMinutes);
    PutInt16(&r[city::kStartMinutes], rule.start.minutes);
    PutInt16(&r[city::kEndMinutes], rule.end.minutes);
  }
  return true;
}

std::int16_t CityOffsetField(const std::uint8_t* r) { return GetInt16(r + city::kOffset); }

ZoneRule RuleOfCity(const std::uint8_t* r) {
  ZoneRule rule;
  const int field = CityOffsetField(r);
  const int magnitude = field < 0 ? -field : field;
  // Undoes the packing: -330 gives 3 * 60 + 30 = 210, then -210 minutes.
  rule.offsetMinutes = (field < 0 ? -1 : 1) * (magnitude / 100 * 60 + magnitude % 100);
  const std::uint8_t kind = r[city::kRuleKind];
  if (kind == 1 || kind == 2) {
    rule.start = GetChange(r + city::kStart, kind);
    rule.end = GetChange(r + city::kEnd, kind);
    rule.dstMinutes = 60;
    if (r[city::kExact] == 1) {
      rule.dstMinutes = r[city::kDstMinutes];
      rule.start.minutes = GetInt16(r + city::kStartMinutes);
      rule.end.minutes = GetInt16(r + city::kEndMinutes);
    }
  }
  return rule;
}

std::string CityText(const std::uint8_t* r, std::size_t offset, std::size_t size) {
  const auto* begin = reinterpret_cast<const char*>(r + offset);
  // The bound stops the read at the field's end when no NUL is found.
  return std::string(begin, strnlen(begin, size));
}

}  // namespace zn
