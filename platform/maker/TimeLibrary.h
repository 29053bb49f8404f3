// What the time libraries read and where: the city database, the tz database and the system's
// zone. Tests point these at fixtures; the program leaves the defaults.
#pragma once

#include <functional>
#include <string>

#include "platform/maker/ZoneRule.h"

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

// Called once for each city file found missing (the message to show is the caller's).
void SetMissingCityFileHandler(std::function<void(const std::string& path)> handler);
// Reports a missing city file to the handler, once per path for the process.
void ReportMissingCityFile(const std::string& path);

// The system's zone (not the local city's): its tz name (may be empty) and rule.
struct SystemZone {
  std::string name;
  ZoneRule rule;
};
SystemZone ReadSystemZone();

}  // namespace zn
