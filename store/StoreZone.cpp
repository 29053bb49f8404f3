/*
 * Converts between UTC and the wall clock of one current city, held with its rule and offset in a
 * single shared state. The first conversion or zone query loads that city, by its name in the
 * settings or else to match the system's zone. SetCurrentCity derives the offset and changeovers
 * that StoreMakeTime (local to UTC) and StoreLocalTime (UTC to local) both use. Changeovers are
 * held for one year and recomputed when a converted value falls in another.
 */
#include "store/StoreZone.h"

#include <cstring>
#include <string>

#include "platform/maker/CityDatabase.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "store/RecordFile.h"
#include "store/StoreTime.h"

namespace {

struct ZoneState {
  std::uint8_t current[zn::kCityRecordSize] = {};
  std::uint8_t home[zn::kCityRecordSize] = {};
  bool loaded = false;      // a city (or the system's zone) was made current
  bool attempted = false;   // loading was tried; conversions do not retry
  zn::ZoneRule rule;        // of the current record
  // Seconds to add to local standard time to get UTC, so negative to the east.
  std::int64_t westOffset = 0;
  // Changeovers of cachedYear as the local clock reads just before it moves: the start in standard
  // time, the end in daylight time.
  StoreTime daylightStart;
  StoreTime daylightEnd;
  int cachedYear = -1;
  TimeFields result{};
};

ZoneState& Z() {
  static ZoneState state;
  return state;
}

std::string CityFilePath() {
  char data[260] = {};
  std::string folder;
  if (ReadMainValue(data, "Main", "DATA", sizeof data) && data[0]) {
    folder = data;
    if (folder.back() != '\\' && folder.back() != '/') folder += '/';
  } else {
    folder = zn::DataFolder();
  }
  zn::InstallCityFile(folder);
  return folder + zn::kCityFileName;
}

void ComputeTransitions(int year) {
  ZoneState& z = Z();
  z.cachedYear = year;
  const zn::ZoneRule& r = z.rule;
  // A RuleDay of kind 1 is an n-th weekday; otherwise its week field is a zero-based day of the
  // month. Kind 1 with month 2, week 1, weekday 0 and 120 minutes is 10 March 2024 at 02:00.
  auto change = [year](const zn::RuleDay& d, StoreTime& t) {
    if (d.kind == 1) {
      t.SetToNthWeekday(year, d.month + 1, d.week, d.weekday, 0);
    } else {
      t.SetFromDate(year, d.month + 1, d.week + 1, 0, 0, 0);
    }
    t.AddSeconds(static_cast<std::int64_t>(d.minutes) * 60);
  };
  switch (z.current[zn::city::kRuleKind]) {
    case 0:
      z.daylightStart.SetFromDate(year, 1, 1, 0, 0, 0);
      z.daylightEnd = z.daylightStart;
      break;
    case 1:
    case 2:
      change(r.start, z.daylightStart);
      change(r.end, z.daylightEnd);
      break;
    default:
      break;  // a kind we do not know leaves the changes as they are
  }
}

int YearOf(std::int64_t value) {
  StoreTime t(static_cast<std::int32_t>(value));
  return t.StoreTimeFields().tm_year + 1900;
}

void EnsureLoaded() {
  if (!Z().attempted) LoadLocalCity();
}

bool HasRule() { return Z().rule.HasSummerTime() && (Z().current[zn::city::kRuleKind] == 1 || Z().current[zn::city::kRuleKind] == 2); }

bool InPeriod(std::int64_t v, const StoreTime& start, const StoreTime& end) {
  return start.Value() <= v && v < end.Value();
}

// A city record for the system's zone: its city in the file when there is one, else a record
// made from the zone's rule.
bool SystemZoneRecord(CityFile& file, std::uint8_t* out) {
  const zn::SystemZone sys = zn::ReadSystemZone();
  for (int n = 1; n <= file.RecordCount(); ++n) {
    const std::uint8_t* p = file.ReadRecord(n);
    if (p && !sys.name.empty() && zn::CityZoneName(p) == sys.name) {
      std::memcpy(out, p, zn::kCityRecordSize);
      return true;
    }
  }
  zn::CityInfo info;
  info.rule = sys.rule;
  info.zoneName = sys.name.substr(0, zn::city::kZoneNameSize - 1);
  // No city bears the system's zone name, so the record made here borrows the zone id of the first
  // city with the same rule, if there is one.
  for (int n = 1; n <= file.RecordCount(); ++n) {
    const std::uint8_t* p = file.ReadRecord(n);
    if (p && zn::RuleOfCity(p) == sys.rule) {
      info.zoneId = zn::CityZoneId(p);
      break;
    }
  }
  zn::CityRecord record;
  if (!zn::EncodeCity(info, record)) return false;
  std::memcpy(out, record.data(), zn::kCityRecordSize);
  return true;
}

}  // namespace

void ResetStoreZoneForTesting() { Z() = ZoneState{}; }

// Cuts text that is too long and ends it with a zero. An empty setting still gives 1, so callers
// also look at the first character; on 0 the buffer is left as it was.
int ReadMainValue(char* buffer, const char* section, const char* value, int size) {
  if (!buffer || size <= 0 || !section || !value) return 0;
  std::string text;
  if (!zn::ReadProductValue(section, value, text)) return 0;
  const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return 1;
}

// When neither the named city nor the system's zone gives a record on the first load, the state
// stays zeroed: no rule and offset 0, so local time equals UTC.
void LoadLocalCity() {
  ZoneState& z = Z();
  z.attempted = true;
  char local[zn::city::kNameSize] = {};
  const bool named = ReadMainValue(local, "Main", "LocalCity", sizeof local) && local[0];
  CityFile file(CityFilePath());
  if (named) {
    if (const std::uint8_t* record = file.FindRecord(local)) {
      SetCurrentCity(record, 1);
      return;
    }
  }
  std::uint8_t record[zn::kCityRecordSize] = {};
  if (SystemZoneRecord(file, record)) SetCurrentCity(record, 1);
}

int SetCurrentCity(const std::uint8_t* record, int makeHome) {
  ZoneState& z = Z();
  if (!record) return 0;
  // Read before the copy overwrites it. Once a city is loaded, a record of the same zone replaces
  // only the current city: rule, offset, changeovers and home stay, and the result is 0.
  const int before = z.current[zn::city::kZoneId];
  std::memcpy(z.current, record, zn::kCityRecordSize);
  if (z.loaded && record[zn::city::kZoneId] == before) return 0;
  z.loaded = true;
  z.attempted = true;
  z.rule = zn::RuleOfCity(z.current);
  ComputeTransitions(YearOf(StoreCurrentTime(nullptr)));
  const int offset = zn::CityOffsetField(z.current);
  // The field is hours and minutes written as one number, positive to the east: 530 becomes 5 *
  // 3600 + 30 * 60 = 19800, then -19800.
  const int magnitude = offset < 0 ? -offset : offset;
  z.westOffset = magnitude / 100 * 3600 + magnitude % 100 * 60;
  if (offset > 0) z.westOffset = -z.westOffset;
  if (makeHome) std::memcpy(z.home, z.current, zn::kCityRecordSize);
  return 1;
}

int SelectStoreZone(int zoneId, int makeHome) {
  EnsureLoaded();
  ZoneState& z = Z();
  if (zoneId == 0) {
    std::uint8_t home[zn::kCityRecordSize];
    std::memcpy(home, z.home, sizeof home);
    return SetCurrentCity(home, makeHome);
  }
  if (zoneId == z.current[zn::city::kZoneId]) return 1;
  CityFile file(CityFilePath());
  std::uint8_t record[zn::kCityRecordSize] = {};
  if (!file.FirstCityOfZone(zoneId, record)) return 0;
  SetCurrentCity(record, makeHome);
  return 1;
}

int CurrentStoreZoneId() {
  EnsureLoaded();
  return Z().current[zn::city::kZoneId];
}

int HomeStoreZoneId() {
  EnsureLoaded();
  return Z().home[zn::city::kZoneId];
}

int IsListedZone() {
  switch (CurrentStoreZoneId()) {
    case 62:
    case 87:
    case 204:
    case 209:
    case 211:
      return 1;
    default:
      return 0;
  }
}

const std::uint8_t* CurrentStoreCity() {
  EnsureLoaded();
  return Z().current;
}

TimeValue StoreMakeTime(TimeFields* fields) {
  EnsureLoaded();
  ZoneState& z = Z();
  if (!fields) return 0;
  StoreTime value(*fields);
  std::int64_t v = value.Value();
  int dst = 0;
  if (HasRule()) {
    const std::int64_t delta = static_cast<std::int64_t>(z.rule.dstMinutes) * 60;
    const int year = YearOf(v);
    if (year != z.cachedYear) ComputeTransitions(year);
    const StoreTime& start = z.daylightStart;
    const StoreTime& end = z.daylightEnd;
    // With a start at 02:00 and 60 minutes, 02:30 becomes 03:30 in the caller's fields and counts
    // as summer, so the hour comes off again before the offset is added.
    if (start.Value() <= v && v < start.Value() + delta) v += delta;  // the skipped hour
    // A start after the end means summer spans the new year, so it is everything outside the
    // end-to-start period. The hour that occurs twice at the end counts as summer.
    const bool summer = start.Value() < end.Value() ? InPeriod(v, start, end) : !InPeriod(v, end, start);
    StoreTime shown(static_cast<std::int32_t>(v));
    *fields = shown.StoreTimeFields();
    if (summer) {
      v -= delta;
      dst = 1;
    }
  } else {
    *fields = value.StoreTimeFields();
  }
  fields->tm_isdst = dst;
  return zn::ClampToTimeValue(v + z.westOffset);
}

TimeFields* StoreLocalTime(TimeValue value) {
  EnsureLoaded();
  ZoneState& z = Z();
  std::int64_t local = static_cast<std::int64_t>(value) - z.westOffset;
  int mark = 0;
  if (HasRule()) {
    const std::int64_t delta = static_cast<std::int64_t>(z.rule.dstMinutes) * 60;
    const int year = YearOf(local);
    if (year != z.cachedYear) ComputeTransitions(year);
    const StoreTime& start = z.daylightStart;
    const StoreTime& end = z.daylightEnd;
    if (start.Value() < end.Value()) {
      if (InPeriod(local, start, end)) {
        local += delta;
        mark = 1;
        // The end is a daylight-time reading, so it is tested after the shift. With an end at
        // 02:00, standard 00:30 shows as 01:30, while 01:00 would reach 02:00 and so stays
        // standard.
        if (!InPeriod(local, start, end)) {
          local -= delta;
          mark = 0;
        }
      }
    } else if (!InPeriod(local, end, start)) {
      local += delta;
      mark = 1;
      if (InPeriod(local, end, start)) {
        local -= delta;
        mark = 0;
      }
    }
  }
  StoreTime t(zn::ClampToTimeValue(local));
  z.result = t.StoreTimeFields();
  z.result.tm_isdst = mark;
  // Points into the shared state, so the next call overwrites it; callers copy the fields to keep
  // them.
  return &z.result;
}

void StoreCurrentLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  const TimeFields f = *StoreLocalTime(StoreCurrentTime(nullptr));
  *out = zn::SystemTimeOfLocalFields(f);
}
