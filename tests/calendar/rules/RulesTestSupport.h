// A private folder with its own HOME and XDG folders, the time library on a fixed zone, a
// calendar base path inside it, and a manual clock for the calendar.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "platform/maker/TimeLibrary.h"
#include "tests/support/UserFolders.h"

namespace rules_test {

class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hv-calrules-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(folder_);
    UseZone("UTC");
    base_ = folder_ + "/Plans";
    cal::SetCalendarTimeSource([this] { return now_; });
  }
  void TearDown() override {
    cal::SetCalendarTimeSource({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  void UseZone(const char* zone) {
    zn::TimeLibraryConfig config;
    config.systemZone = zone;
    config.cityFile = folder_ + "/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
  }
  static TimeValue At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return cal::LocalTimeOf(year - 1900, month - 1, day, hour, minute, second);
  }
  std::string folder_;
  std::string base_;
  TimeValue now_ = 0;
};

}  // namespace rules_test
