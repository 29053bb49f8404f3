// The calendar window inside a test: a private home and data folder, the time library on UTC, a
// manual calendar clock, a parent standing in for the main window, and recording fake panes
// registered at the pane seam in place of the stand-ins.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calendar/CalendarMessages.h"
#include "calendar/rules/CalendarDates.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace caltest {

// One message a fake pane received.
struct PaneCall {
  int kind;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const PaneCall&) const = default;
};
std::vector<PaneCall>& Calls();
// Only the calls of these messages and commands ("1426", "cmd:13054").
std::vector<std::string> CallNames(const std::vector<UINT>& messages, const std::vector<UINT>& commands);

// What the fake panes answer, by store kind.
struct FakeAnswers {
  std::map<int, LRESULT> save;      // command 13054 (default 1)
  std::map<int, LRESULT> modified;  // command 13058 (default 0)
  std::map<int, LRESULT> commit;    // 1427 (default 1)
  std::map<int, LRESULT> accept;    // 13067 (default 1)
};
FakeAnswers& Answers();

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Makes the calendar window in the stand-in main window (sized 900 x 640).
  HWND MakeCalendar(bool untitled = false);
  static TimeValue At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return cal::LocalTimeOf(year - 1900, month - 1, day, hour, minute, second);
  }
  HWND Pane(int kind) const;
  std::string folder_;
  std::string base_;
  HWND main_ = nullptr;
  HWND calendar_ = nullptr;
  TimeValue now_ = 0;
};

// The folder becomes the program's data folder (no question asked).
void UseFolderAsDataFolder(const std::string& folder);

// Runs `script` on the first modal dialog that comes up while `run` runs.
void WithDialog(std::function<void(HWND)> script, std::function<void()> run);

}  // namespace caltest
