// A small city database and a private environment for the time tests: every test builds its
// files in a temporary folder, points the time library at them and never reads the machine's
// zone or the user's settings.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "platform/maker/CityDatabase.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Settings.h"

namespace timefixture {

// The instant of a UTC date and time.
inline TimeValue Utc(int year, int month, int day, int hour, int minute, int second = 0) {
  return static_cast<TimeValue>(zn::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
}

// Wall-clock fields as callers hand them over (month 1-12 here; daylight flag -1).
inline TimeFields Wall(int year, int month, int day, int hour, int minute, int second = 0) {
  TimeFields f;
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return f;
}

inline zn::RuleDay Nth(int month0, int week, int weekday, int minutes) {
  zn::RuleDay d;
  d.kind = 1;
  d.month = static_cast<std::uint8_t>(month0);
  d.week = static_cast<std::uint8_t>(week);
  d.weekday = static_cast<std::uint8_t>(weekday);
  d.minutes = minutes;
  return d;
}

inline zn::CityInfo City(const char* name, const char* region, int id, int offset, int dst = 0,
                         zn::RuleDay start = {}, zn::RuleDay end = {}, const char* zone = "") {
  zn::CityInfo c;
  c.name = name;
  c.region = region;
  c.zoneId = static_cast<std::uint8_t>(id);
  c.zoneName = zone;
  c.rule.offsetMinutes = offset;
  c.rule.dstMinutes = dst;
  c.rule.start = start;
  c.rule.end = end;
  return c;
}

// The fixture's cities, numbered 1.. in this order.
inline std::vector<zn::CityInfo> Cities() {
  return {
      City("New York", "United States", 10, -300, 60, Nth(2, 1, 0, 120), Nth(10, 0, 0, 120), "America/New_York"),
      City("Sydney", "Australia", 20, 600, 60, Nth(9, 0, 0, 120), Nth(3, 0, 0, 180), "Australia/Sydney"),
      City("Adelaide", "Australia", 21, 570, 60, Nth(9, 0, 0, 120), Nth(3, 0, 0, 180), "Australia/Adelaide"),
      City("Kolkata", "India", 30, 330, 0, {}, {}, "Asia/Kolkata"),
      City("London", "United Kingdom", 204, 0, 60, Nth(2, 4, 0, 60), Nth(9, 4, 0, 120), "Europe/London"),
      City("Abidjan", "Cote d'Ivoire", 62, 0, 0, {}, {}, "Africa/Abidjan"),
      City("Boston", "United States", 10, -300, 60, Nth(2, 1, 0, 120), Nth(10, 0, 0, 120), "America/Boston"),
  };
}

struct Record {
  zn::CityRecord payload{};
  int left = 0;
  int right = 0;
};

// Writes a record file: header (root, count) and the records with their links.
inline void WriteRecordFile(const std::string& path, int root, const std::vector<Record>& records) {
  std::vector<char> out(4 + records.size() * 202, 0);
  auto put16 = [&](std::size_t at, int v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  put16(0, root);
  put16(2, static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t at = 4 + i * 202;
    put16(at, records[i].left);
    put16(at + 4, records[i].right);
    std::memcpy(out.data() + at + 6, records[i].payload.data(), 196);
  }
  std::ofstream(path, std::ios::binary).write(out.data(), static_cast<std::streamsize>(out.size()));
}

// Links the records into a search tree by name (inserted in number order); returns the root.
inline int LinkByName(std::vector<Record>& records) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    std::size_t at = 0;
    while (true) {
      const bool lower = std::strcmp(reinterpret_cast<const char*>(records[i].payload.data()),
                                     reinterpret_cast<const char*>(records[at].payload.data())) < 0;
      int& link = lower ? records[at].left : records[at].right;
      if (link == 0) {
        link = static_cast<int>(i) + 1;
        break;
      }
      at = static_cast<std::size_t>(link) - 1;
    }
  }
  return records.empty() ? 0 : 1;
}

inline Record RecordOf(const zn::CityInfo& c, bool deleted = false) {
  Record r;
  EXPECT_TRUE(zn::EncodeCity(c, r.payload)) << c.name;
  if (deleted) r.payload[zn::city::kDeleted] = 1;
  return r;
}

// Temporary HOME and XDG folders, and the time library pointed at the fixture's city file with
// a given system zone (a POSIX TZ text, so nothing of the machine is read).
class TimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kEnvironment) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    root_ = std::filesystem::temp_directory_path() /
            ("halvern-time-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    for (const char* sub : {"home", "config", "data", "runtime"}) std::filesystem::create_directories(root_ / sub);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    ::unsetenv("TZ");
    sys::ReloadSettingsForTest();
    cityFile_ = (root_ / "cityinfo.dat").string();
    std::vector<Record> records;
    for (const auto& c : Cities()) records.push_back(RecordOf(c));
    WriteRecordFile(cityFile_, LinkByName(records), records);
    Configure("UTC0");
  }
  void TearDown() override {
    zn::ConfigureTimeLibrary({});
    sys::SetClockOverride(std::nullopt);
    sys::ReloadSettingsForTest();
    std::filesystem::remove_all(root_);
    for (const auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    saved_.clear();
  }
  void Configure(const std::string& systemZone, const std::string& cityFile = {}) {
    zn::TimeLibraryConfig config;
    config.cityFile = cityFile.empty() ? cityFile_ : cityFile;
    config.systemZone = systemZone;
    zn::ConfigureTimeLibrary(config);
  }
  static constexpr const char* kEnvironment[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "TZ", "HALVERN_INSTALL_DIR"};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::filesystem::path root_;
  std::string cityFile_;
};

}  // namespace timefixture
