// What the time libraries read and where: the city database, the tz database and the system's
// zone. Tests point these at fixtures; the program leaves the defaults.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maker/CityRecord.h"
#include "platform/maker/ZoneRule.h"
#include "platform/sys/WinTypes.h"

namespace zn {

struct TimeLibraryConfig {
  // The city database; empty: "cityinfo.dat" of the data folder, installed there from the
  // install folder when missing.
  std::string cityFile;
  std::string zoneinfoDir = "/usr/share/zoneinfo";
  // The system's zone by tz name or POSIX TZ text; empty: $TZ, then /etc/localtime.
  std::string systemZone;
};

// Forgets every loaded zone and city and starts over with `config`.
void ConfigureTimeLibrary(const TimeLibraryConfig& config);

// Called once for each city file found missing; the frame shows MissingCityFileMessage in a
// message box without owner. Until a handler is set nothing is shown.
void SetMissingCityFileHandler(std::function<void(const std::string& path)> handler);
// The message of a missing city file from the resource library: its text (string 4352, the
// file's name, string 4355) and caption (string 4354).
void MissingCityFileMessage(HINSTANCE resources, const std::string& path, std::string& text, std::string& caption);
// Reports a missing city file to the handler, once per path for the process.
void ReportMissingCityFile(const std::string& path);

// The system's zone (not the local city's): its tz name (may be empty) and rule.
struct SystemZone {
  std::string name;
  ZoneRule rule;
};
SystemZone ReadSystemZone();

// The annual rule of a zone of the tz database by its name ("Europe/Berlin"), as imported
// calendars name their zones. Names are taken only as plain relative names (letters, digits,
// "/", "_", "-", "+", no ".."); false for any other name or a zone that is not there.
bool ZoneRuleByTzName(std::string_view name, ZoneRule& rule);
// Every record of the city database the conversions use (deleted ones included).
const std::vector<CityRecord>& AllCities();
// What ZnSelectHomeCity(null) does: the world-clock view's own choice of home city, set while
// the view exists (its answer is ZnSelectHomeCity's). Null: nothing (0).
void SetHomeCityChooser(std::function<int()> chooser);

}  // namespace zn
