// A started program inside the test: temporary home, settings, data and runtime folders, the
// resource library of the build, and a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/WinMain.h"
#include "platform/win/Windows.h"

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

// Sends the running program's main window a command and lets everything it posted run.
void Command(UINT command, LPARAM lParam = 0);

// Records the help pages opened while it lives, in place of opening them.
class HelpPages {
 public:
  HelpPages();
  ~HelpPages();
  HelpPages(const HelpPages&) = delete;
  HelpPages& operator=(const HelpPages&) = delete;
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

// Seconds since 1970 of a UTC date.
long long UtcSeconds(int year, int month, int day);

}  // namespace frametest
