// The state behind the time library and the time-zone library: the cities in memory, the home
// zone, the conversion zone and the one result buffer of the conversions.
#include "platform/maker/TimeLibrary.h"

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "platform/maker/CityDatabase.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/TimeSource.h"
#include "platform/maker/TzifFile.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"

namespace zn {

namespace {

// A zone as the conversions use it, holding its own copies of the city's texts and rule, so it
// outlives a reload of the city list.
struct Zone {
  int id = 0;
  std::string name;
  std::string tzName;  // the tz database's name of the zone ("Europe/Berlin"), empty when none
  std::string stdName;
  std::string dstName;
  ZoneClock clock;
};

// The shared state of both libraries, which ConfigureTimeLibrary replaces as a whole. Cities and
// zones are filled on first use, so the configuration must be in place before the first
// conversion.
struct State {
  TimeLibraryConfig config;
  bool citiesLoaded = false;
  std::vector<CityRecord> cities;
  bool homeLoaded = false;
  // The local city and system zone name as they stood when the home zone was last set;
  // ZoneSettingsChanged compares them with the present ones.
  std::string homeSignature;
  Zone home;
  // While true, the conversion zone follows the home zone: SetHome copies each new home zone into
  // conversion.
  bool conversionIsHome = true;
  Zone conversion;
  // Zones already looked up by id. A slot stays empty until a city with that id is found, so an
  // unknown id is searched for again on the next call.
  std::array<std::optional<Zone>, 256> byId;
  bool changePending = false;
  // Holds the result of ZnLocalTime, ZnUtcTime and ZnZoneTimeToFields. Each of these calls
  // overwrites the last result, so a caller that needs two times must copy the first.
  TimeFields buffer{};
  std::vector<CityRecord> listed;  // the database opened by ZnCityDbOpen
};

State& S() {
  static State state;
  return state;
}

// Kept outside State, so the handler survives ConfigureTimeLibrary.
std::function<void(const std::string&)>& MissingHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// Loads the city list on first use. FindCity and FirstCityOfZoneId return pointers into this
// vector, which end when UseDataFolder or ConfigureTimeLibrary empties it.
const std::vector<CityRecord>& Cities() {
  State& s = S();
  if (!s.citiesLoaded) {
    s.citiesLoaded = true;  // a missing file is reported once, not on every conversion
    std::string path = s.config.cityFile;
    if (path.empty()) {
      // The city file is installed only into a folder the user chose; before the choice the
      // default folder's own file is read, else the install folder's, and nothing is written.
      std::string folder;
      if (ChosenDataFolder(folder)) {
        InstallCityFile(folder);
        path = folder + kCityFileName;
      } else {
        path = sys::DefaultDataFolder() + kCityFileName;
        if (!sys::FileExists(sys::ResolvePath(path))) path = sys::JoinPath(sys::InstallFolder(), kCityFileName);
      }
    }
    if (!ReadCityFile(path, s.cities)) ReportMissingCityFile(path);
  }
  return s.cities;
}

// Takes the first undeleted record in file order whose name matches exactly; an empty region
// matches any region.
const CityRecord* FindCity(const std::string& name, const std::string& region) {
  for (const CityRecord& c : Cities()) {
    if (!CityDeleted(c.data()) && CityName(c.data()) == name &&
        (region.empty() || CityRegion(c.data()) == region)) {
      return &c;
    }
  }
  return nullptr;
}

const CityRecord* FirstCityOfZoneId(int id) {
  for (const CityRecord& c : Cities()) {
    if (!CityDeleted(c.data()) && CityZoneId(c.data()) == id) return &c;
  }
  return nullptr;
}

Zone ZoneOfCity(const std::uint8_t* record) {
  Zone z;
  z.id = CityZoneId(record);
  z.name = CityName(record);
  z.tzName = CityZoneName(record);
  z.stdName = CityText(record, city::kStdAbbrev, city::kAbbrevSize);
  z.dstName = CityText(record, city::kDstAbbrev, city::kAbbrevSize);
  z.clock.SetRule(RuleOfCity(record));
  return z;
}

// The system zone's name: the configured one, $TZ, or the target of /etc/localtime.
std::string SystemZoneName() {
  const State& s = S();
  if (!s.config.systemZone.empty()) return s.config.systemZone;
  // The colon that may precede a TZ value is dropped: ":Europe/Berlin" gives "Europe/Berlin".
  if (const char* tz = std::getenv("TZ"); tz && *tz) return tz[0] == ':' ? tz + 1 : tz;
  std::error_code ec;
  const auto target = std::filesystem::read_symlink("/etc/localtime", ec);
  if (!ec) {
    const std::string t = target.string();
    const std::size_t at = t.find("zoneinfo/");
    // The 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Berlin" gives
    // "Europe/Berlin".
    if (at != std::string::npos) return t.substr(at + 9);
  }
  // Reached when /etc/localtime is no symbolic link or its target has no "zoneinfo/" in it.
  std::ifstream in("/etc/timezone");
  std::string name;
  if (in && std::getline(in, name)) return name;
  return {};
}

// Uses only the footer's annual rule, not the recorded transitions; a file without a footer
// therefore counts as failed.
bool RuleOfZoneFile(const std::string& path, ZoneRule& rule, std::string* stdName, std::string* dstName) {
  TzifData data;
  return ReadTzifFile(path, data) && !data.footer.empty() && ParsePosixTz(data.footer, rule, stdName, dstName);
}

std::string LocalCitySetting() {
  std::string name;
  if (!ReadProductValue("Main", "LocalCity", name)) return {};
  // Cut to the longest name ZnSetLocalCity accepts.
  return name.substr(0, std::min<std::size_t>(name.size(), city::kNameSize - 1));
}

// Reads both settings afresh on each call, so a change made outside the program shows up as a
// different string.
std::string HomeSignature() { return LocalCitySetting() + '\n' + SystemZoneName(); }

// The local city comes first, then the first city whose tz name is the system zone's, and last a
// zone built from the system's rule alone. A local city that is not in the list is passed over.
Zone LoadHomeZone() {
  if (const std::string local = LocalCitySetting(); !local.empty()) {
    if (const CityRecord* c = FindCity(local, {})) return ZoneOfCity(c->data());
  }
  const SystemZone sys = ReadSystemZone();
  for (const CityRecord& c : Cities()) {
    if (!CityDeleted(c.data()) && !sys.name.empty() && CityZoneName(c.data()) == sys.name) {
      return ZoneOfCity(c.data());
    }
  }
  // No city carries the system zone's name. The id stays 0 and the abbreviations stay empty unless
  // a city with an equal rule is found below.
  Zone z;
  z.name = sys.name.empty() ? std::string("UTC") : sys.name;
  z.tzName = sys.name;
  z.clock.SetRule(sys.rule);
  // The zone id of the first city that keeps the same rule, so that zone ids still compare.
  for (const CityRecord& c : Cities()) {
    if (!CityDeleted(c.data()) && RuleOfCity(c.data()) == sys.rule) {
      z.id = CityZoneId(c.data());
      z.stdName = CityText(c.data(), city::kStdAbbrev, city::kAbbrevSize);
      z.dstName = CityText(c.data(), city::kDstAbbrev, city::kAbbrevSize);
      break;
    }
  }
  return z;
}

// Replaces the home zone, and the conversion zone too while that follows it. Only a different id
// or rule counts as a change; moving to another city with the same id and rule raises no notice.
void SetHome(const Zone& zone) {
  State& s = S();
  const bool changed = !s.homeLoaded || s.home.id != zone.id || !(s.home.clock.Rule() == zone.clock.Rule());
  s.home = zone;
  s.homeLoaded = true;
  // Taken again here so that ZoneSettingsChanged does not see the same change a second time and
  // reload the zone.
  s.homeSignature = HomeSignature();
  if (s.conversionIsHome) s.conversion = zone;
  if (changed) s.changePending = true;
}

Zone& Home() {
  State& s = S();
  if (!s.homeLoaded) {
    SetHome(LoadHomeZone());
    s.changePending = false;  // the first load is no change
  }
  return s.home;
}

Zone& Conversion() {
  // Must run first: loading the home zone is what fills conversion initially, through SetHome.
  Home();
  return S().conversion;
}

// The zone of an id (0: home); null when no city has it.
Zone* ZoneById(int id) {
  State& s = S();
  // The home zone's own id leads to the home object itself, not to a cached copy;
  // SetConversionZone relies on that address.
  if (id == 0 || id == Home().id) return &Home();
  // Keeps the index within the 256 slots of byId.
  if (id < 0 || id > 255) return nullptr;
  if (!s.byId[id]) {
    const CityRecord* c = FirstCityOfZoneId(id);
    if (!c) return nullptr;
    s.byId[id] = ZoneOfCity(c->data());
  }
  return &*s.byId[id];
}

// Reads the fields as wall time in the zone and returns the UTC value. The caller's fields are
// rewritten from the wall time that LocalToUtc reports, with tm_isdst set to match. Null fields
// give 0.
TimeValue MakeTimeIn(Zone& zone, TimeFields* fields) {
  if (!fields) return 0;
  TimeFields f = *fields;
  // A tm_year of 5 becomes 105, the year 2005, while 70 stays 1970. Years 1900 to 1969 can
  // therefore not be entered.
  if (f.tm_year >= 0 && f.tm_year < 70) f.tm_year += 100;  // two-digit years 2000-2069
  bool summer = false;
  std::int64_t wall = 0;
  const std::int64_t utc = zone.clock.LocalToUtc(SecondsOfFields(f), &summer, &wall);
  BreakDownSeconds(wall, *fields);
  fields->tm_isdst = summer ? 1 : 0;
  return ClampToTimeValue(utc);
}

// The result points to the shared buffer and is never null; it holds until the next conversion to
// fields.
TimeFields* FieldsIn(Zone& zone, TimeValue value) {
  TimeFields& out = S().buffer;
  bool summer = false;
  BreakDownSeconds(zone.clock.UtcToLocal(value, &summer), out);
  out.tm_isdst = summer ? 1 : 0;
  return &out;
}

// Turns a rule's day into a transition date in the form TIME_ZONE_INFORMATION uses. Months, weeks
// and days count from 0 in the rule and from 1 in the result, so month 2 becomes 3, March.
SYSTEMTIME RuleDayToSystemTime(const RuleDay& d, int currentYear) {
  SYSTEMTIME t{};
  t.wMonth = static_cast<WORD>(d.month + 1);
  // Rounds down for negative minutes, so that the minute stays within 0 to 59: -30 gives hour -1
  // and minute 30, which is 23:30 of the day before. Plain division would give hour 0 and minute
  // -30.
  const int hour = d.minutes >= 0 ? d.minutes / 60 : -((-d.minutes + 59) / 60);
  t.wHour = static_cast<WORD>(static_cast<std::int16_t>(hour));
  t.wMinute = static_cast<WORD>(d.minutes - hour * 60);
  // A weekday rule leaves wYear 0, which marks it as yearly: week 1 becomes 2, the second such
  // weekday, and week 4 becomes 5, the last. Otherwise week holds the day of the month from 0, and
  // the current year makes it a fixed date.
  if (d.kind == 1) {
    t.wDayOfWeek = d.weekday;
    t.wDay = static_cast<WORD>(d.week >= 4 ? 5 : d.week + 1);
  } else {
    t.wYear = static_cast<WORD>(currentYear);
    t.wDay = static_cast<WORD>(d.week + 1);
  }
  return t;
}

// The target must have room for 32 units, 31 characters and the NUL. Each byte is widened by
// itself through unsigned char, so that 0xE9 becomes 0x00E9 and is not sign-extended.
void CopyName(char16_t* to, const std::string& from) {
  std::size_t i = 0;
  for (; i < from.size() && i < 31; ++i) to[i] = static_cast<unsigned char>(from[i]);
  to[i] = 0;
}

void FillZoneInformation(const Zone& zone, TIME_ZONE_INFORMATION* out) {
  std::memset(out, 0, sizeof *out);
  const ZoneRule& rule = zone.clock.Rule();
  // The rule counts minutes east of UTC, while Bias is what must be added to local time to reach
  // UTC. An offset of 60 gives Bias -60, and 60 minutes of summer time give DaylightBias -60.
  out->Bias = -rule.offsetMinutes;
  CopyName(out->StandardName, zone.stdName);
  CopyName(out->DaylightName, zone.dstName);
  // Without summer time both dates stay zeroed, and wMonth 0 tells readers that there is none.
  if (rule.HasSummerTime()) {
    TimeFields now{};
    BreakDownSeconds(NowSeconds(), now);
    // Standard time begins where the rule's summer time ends, hence end for StandardDate and start
    // for DaylightDate.
    out->StandardDate = RuleDayToSystemTime(rule.end, now.tm_year + 1900);
    out->DaylightDate = RuleDayToSystemTime(rule.start, now.tm_year + 1900);
    out->DaylightBias = -rule.dstMinutes;
  }
}

}  // namespace

void ConfigureTimeLibrary(const TimeLibraryConfig& config) {
  State& s = S();
  s = State{};
  s.config = config;
}

bool UseDataFolder(const std::string& folder) {
  const std::string chosen = sys::AddTrailingSeparator(folder);
  // Stored before the list is dropped, because Cities() finds the folder through this setting when
  // it loads again.
  WriteProductValue("Main", "DATA", chosen);
  const bool installed = InstallCityFile(chosen);
  // The cities are read again, from the chosen folder.
  State& s = S();
  // A configured city file takes precedence over the data folder, so a list read from it stays
  // loaded.
  if (s.config.cityFile.empty()) {
    s.citiesLoaded = false;
    s.cities.clear();
  }
  return installed;
}

void SetMissingCityFileHandler(std::function<void(const std::string& path)> handler) {
  MissingHandler() = std::move(handler);
}

void MissingCityFileMessage(HINSTANCE resources, const std::string& path, std::string& text, std::string& caption) {
  text = sys::LoadResourceString(resources, RID_STRING(4352)) + path + sys::LoadResourceString(resources, RID_STRING(4355));
  caption = sys::LoadResourceString(resources, RID_STRING(4354));
}

void ReportMissingCityFile(const std::string& path) {
  static std::set<std::string> reported;
  // The path is recorded before the handler runs, so a handler that leads back here with the same
  // path is not called again.
  if (!reported.insert(path).second) return;
  if (MissingHandler()) MissingHandler()(path);
}

bool ZoneRuleByTzName(std::string_view name, ZoneRule& rule) {
  // The name becomes part of a file path; a leading "/" or a ".." could lead out of the zone
  // directory.
  if (name.empty() || name.size() > 64 || name[0] == '/' || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '_' ||
                    c == '-' || c == '+';
    if (!ok) return false;
  }
  return RuleOfZoneFile(S().config.zoneinfoDir + "/" + std::string(name), rule, nullptr, nullptr);
}

// Tries the name as a zone file first and then as POSIX text. "CET-1CEST,M3.5.0,M10.5.0/3" names
// no file, so its rule is parsed from the text itself.
SystemZone ReadSystemZone() {
  SystemZone zone;
  const std::string name = SystemZoneName();
  const std::string& dir = S().config.zoneinfoDir;
  const bool safeName = !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
  if (safeName && RuleOfZoneFile(dir + "/" + name, zone.rule, nullptr, nullptr)) {
    zone.name = name;
  } else if (!name.empty() && ParsePosixTz(name, zone.rule)) {
    zone.name.clear();  // a rule given as text names no zone
  } else if (name.empty() || !safeName) {
    // Reached with no name, or with one that is absolute or contains ".." and is no POSIX text;
    // the default rule stands in when this file gives none.
    if (!RuleOfZoneFile("/etc/localtime", zone.rule, nullptr, nullptr)) zone.rule = ZoneRule{};
  }
  return zone;
}

}  // namespace zn

using namespace zn;

TimeValue ZnMakeTime(TimeFields* fields) { return MakeTimeIn(Conversion(), fields); }

// A null pointer reads as time 0, 1970-01-01 00:00 UTC, here and in ZnUtcTime.
TimeFields* ZnLocalTime(const TimeValue* value) { return FieldsIn(Conversion(), value ? *value : 0); }

TimeFields* ZnUtcTime(const TimeValue* value) {
  TimeFields& out = S().buffer;
  BreakDownSeconds(value ? *value : 0, out);
  out.tm_isdst = 0;
  return &out;
}

// An unknown zone id falls back to the home zone, as in ZnZoneFieldsToTime; SetConversionZone
// refuses such an id instead.
TimeFields* ZnZoneTimeToFields(int zoneId, TimeValue value) {
  Zone* zone = ZoneById(zoneId);
  return FieldsIn(zone ? *zone : Home(), value);
}

TimeValue ZnZoneFieldsToTime(int zoneId, TimeFields* fields) {
  Zone* zone = ZoneById(zoneId);
  return MakeTimeIn(zone ? *zone : Home(), fields);
}

// Fills a list separate from the one the conversions use. Opening drops the previous list even
// when it fails, which ends the pointers ZnCityAt gave out.
int ZnCityDbOpen(const char* path) {
  State& s = S();
  s.listed.clear();
  if (!path) return 0;
  if (!ReadCityFile(path, s.listed)) {
    ReportMissingCityFile(path);
    return 0;
  }
  return 1;
}

// Counts deleted records too, so a loop from 1 to this count must expect null from ZnCityAt.
WORD ZnCityCount() { return static_cast<WORD>(std::min<std::size_t>(S().listed.size(), 65535)); }

const BYTE* ZnCityAt(int number) {
  const auto& listed = S().listed;
  if (number < 1 || static_cast<std::size_t>(number) > listed.size()) return nullptr;
  const CityRecord& c = listed[static_cast<std::size_t>(number) - 1];
  return CityDeleted(c.data()) ? nullptr : c.data();
}

void ZnCityDbClose() {
  S().listed.clear();
  // clear() alone would keep the vector's memory reserved.
  S().listed.shrink_to_fit();
}

// A null record only asks whether the local city is known; otherwise it needs room for
// kCityRecordSize bytes.
int ZnGetLocalCity(BYTE* record) {
  const std::string local = LocalCitySetting();
  if (local.empty()) return 0;
  const CityRecord* c = FindCity(local, {});
  if (!c) return 0;
  if (record) std::memcpy(record, c->data(), kCityRecordSize);
  return 1;
}

int ZnSetLocalCity(const char* name) {
  // A longer name would be cut by LocalCitySetting and could not be read back as written.
  if (!name || std::strlen(name) >= city::kNameSize) return 0;
  const CityRecord* c = FindCity(name, {});
  if (!c) return 0;
  // Written before SetHome, whose signature must already contain the new city; in the other order
  // the next ZoneSettingsChanged would load the home zone again.
  WriteProductValue("Main", "LocalCity", name);
  SetHome(ZoneOfCity(c->data()));
  return 1;
}

namespace {
std::function<int()>& HomeCityChooser() {
  static std::function<int()> chooser;
  return chooser;
}
}  // namespace

void zn::SetHomeCityChooser(std::function<int()> chooser) { HomeCityChooser() = std::move(chooser); }

const std::vector<CityRecord>& zn::AllCities() { return Cities(); }

// Splits at the first comma: "Portland, Oregon" looks for city "Portland" in region "Oregon".
// Returns 0 when the city is unknown or is the local city already.
int ZnSelectHomeCity(const char* cityAndRegion) {
  if (!cityAndRegion) return HomeCityChooser() ? HomeCityChooser()() : 0;
  std::string text = cityAndRegion;
  std::string region;
  if (const std::size_t comma = text.find(','); comma != std::string::npos) {
    region = text.substr(comma + 1);
    // A region of blanks alone is erased completely and then matches any region.
    region.erase(0, region.find_first_not_of(' '));
    text.erase(comma);
  }
  const CityRecord* c = FindCity(text, region);
  if (!c || LocalCitySetting() == text) return 0;
  return ZnSetLocalCity(text.c_str());
}

TimeValue CurrentTimeValue(TimeValue* out) {
  const TimeValue now = ClampToTimeValue(NowSeconds());
  if (out) *out = now;
  return now;
}

// Works in the home zone whatever the conversion zone is, and with fields of its own, so the
// shared buffer stays untouched.
void CurrentLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  TimeFields f{};
  bool summer = false;
  BreakDownSeconds(Home().clock.UtcToLocal(NowSeconds(), &summer), f);
  *out = zn::SystemTimeOfLocalFields(f);
}

int HomeZoneInformation(TIME_ZONE_INFORMATION* out) {
  if (!out) return 0;
  Zone& home = Home();
  FillZoneInformation(home, out);
  // A zone without summer time returns 0 although the record has been filled; 1 and 2 are given
  // only for zones that have it.
  if (!home.clock.Rule().HasSummerTime()) return 0;
  bool summer = false;
  home.clock.UtcToLocal(NowSeconds(), &summer);
  return summer ? 2 : 1;
}

int HomeZoneNameAndId(char* name, std::int32_t* id) {
  const Zone& home = Home();
  if (name) {
    const std::size_t n = std::min<std::size_t>(home.name.size(), 31);
    std::memcpy(name, home.name.data(), n);
    name[n] = '\0';
  }
  // Only the stored id is cut to its low byte; the returned one is the full id.
  if (id) *id = home.id & 0xFF;
  return home.id;
}

std::string HomeZoneTzName() { return Home().tzName; }

int SetConversionZone(int zoneId, int /*reserved*/) {
  State& s = S();
  Zone* zone = ZoneById(zoneId);
  if (!zone) return 0;
  // Choosing the home zone by its own id counts as following it: with home id 12, passing 12 acts
  // like passing 0, and later home changes carry over.
  s.conversionIsHome = zoneId == 0 || zone == &s.home;
  s.conversion = *zone;
  return 1;
}

int ZoneSettingsChanged() {
  State& s = S();
  // The first load must come before the comparison; otherwise the still empty signature would
  // differ and be reported as a change.
  Home();
  if (HomeSignature() != s.homeSignature) SetHome(LoadHomeZone());
  // Also covers changes made through SetHome since the last call; reading the flag clears it.
  const bool changed = s.changePending;
  s.changePending = false;
  return changed ? 1 : 0;
}

int ZN_GetCityTZInformation(const char* cityName, const char* region, TIME_ZONE_INFORMATION* out) {
  if (!out) return 0;
  std::memset(out, 0, sizeof *out);
  if (!cityName) return 0;
  const CityRecord* c = FindCity(cityName, region ? region : "");
  if (!c) return 0;
  FillZoneInformation(ZoneOfCity(c->data()), out);
  return 1;
}

int SetHomeZoneFromCity(const BYTE* cityRecord, int makeLocal) {
  if (!cityRecord) return 0;
  const std::string name = CityName(cityRecord);
  if (makeLocal && !name.empty()) WriteProductValue("Main", "LocalCity", name);
  // Without makeLocal the signature still holds the old local city, so this zone stays until that
  // setting or the system zone's name changes.
  SetHome(ZoneOfCity(cityRecord));
  return 1;
}
