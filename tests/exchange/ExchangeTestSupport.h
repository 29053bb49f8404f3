// A private home for the exchange tests: temporary HOME and XDG folders, the card file's data
// folder there, the time library pinned to a zone with summer time, and the neighbours' hooks
// put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cardfile/CardServices.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/CardBookServices.h"
#include "exchange/EventStoreServices.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Settings.h"

namespace exchtest {

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/exchtest-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    for (const char* sub : {"/home", "/config", "/data", "/runtime"}) std::filesystem::create_directories(dir_ + sub);
    ::setenv("HOME", (dir_ + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir_ + "/runtime").c_str(), 1);
    sys::ReloadSettingsForTest();
    zn::TimeLibraryConfig config;
    config.cityFile = dir_ + "/no-cities.dat";
    config.systemZone = "CET-1CEST,M3.5.0,M10.5.0/3";
    zn::ConfigureTimeLibrary(config);
    card::SetCardDataFolder(dir_ + "/data/");
    card::ResetServices();
    card::ResetCardIdentities();
    card::Services().now = [] { return 1700000000; };
    exch::ResetEventStore();
    exch::ResetCalendarWindow();
    exch::ResetCardBook();
    exch::CardBook().showMessage = [this](const std::string& t) { messages_.push_back(t); };
    exch::CalendarWindow().showMessage = [this](const std::string& t) { messages_.push_back(t); };
  }
  void TearDown() override {
    exch::ResetEventStore();
    exch::ResetCalendarWindow();
    exch::ResetCardBook();
    card::ResetServices();
    zn::ConfigureTimeLibrary({});
    std::filesystem::remove_all(dir_);
  }
  std::string dir_;
  std::vector<std::string> messages_;
};

}  // namespace exchtest
