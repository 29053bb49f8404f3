// A started program inside the test: temporary home, settings, data and runtime folders, the
// resource library of the build, and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frame/WinMain.h"

namespace frametest {

// Once per test program: the temporary folders and the environment that points at them.
const std::string& TempRoot();
std::string DataFolder();

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a setting of section 1500 (or another section) before the start.
  void WriteSetting(unsigned section, unsigned key, const std::string& value);
  frame::StartResult Start(const char* commandLine = "");
  // Closes a running program through its close sequence and runs the shut-down.
  void Stop();
  bool running_ = false;
};

// Seconds since 1970 of a UTC date.
long long UtcSeconds(int year, int month, int day);

}  // namespace frametest
