// Shared set-up of the slot engine tests: a private temporary folder with its own HOME and XDG
// folders, a calendar base path inside it, the time library in a chosen zone, and time helpers.
#pragma once

#include "tests/support/UserFolders.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/maker/CivilTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"
#include "store/StoreFile.h"
#include "store/StoreSpace.h"

namespace engine_test {

inline TimeValue Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return static_cast<TimeValue>(zn::DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second);
}

inline TimeValue Local(int year, int month, int day, int hour = 0, int minute = 0) {
  TimeFields f{};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

inline void UseZone(const std::string& zone, const std::string& folder) {
  zn::TimeLibraryConfig config;
  config.systemZone = zone;
  config.cityFile = folder + "/no-cities.dat";
  zn::ConfigureTimeLibrary(config);
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hv-engine-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(folder_);
    Zone("UTC0");
    base_ = folder_ + "/Cal";
    store::ClearJournalCheckedFlags();
    store::SetFreeSpaceProbeForTesting({});
    store::SetOpenCalendarBasePath(base_);
  }
  void TearDown() override {
    store::SetFreeSpaceProbeForTesting({});
    zn::ConfigureTimeLibrary({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  void Zone(const std::string& zone) { UseZone(zone, folder_); }

  std::string folder_;
  std::string base_;
};

}  // namespace engine_test
