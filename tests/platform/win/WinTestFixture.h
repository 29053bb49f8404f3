// Shared set-up for the window system tests: an application in test mode, temporary folders
// for everything a test might write, and a log of the messages a window procedure received.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

struct LoggedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  CREATESTRUCTA create{};  // a copy, for WM_NCCREATE and WM_CREATE
  std::string createName;
};

class WinTest : public ::testing::Test {
 public:
  static void Record(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

 protected:
  void SetUp() override;
  void TearDown() override;
  // A top-level window of a class whose procedure logs every message and then defers to
  // DefWindowProc.
  HWND MakeLoggedWindow(DWORD style = WS_OVERLAPPEDWINDOW, int cx = 200, int cy = 120, UINT unused = 0);
  std::vector<UINT> MessagesFor(HWND hwnd) const;
  static const char* LoggedClass();

  static std::vector<LoggedMessage> log;
  std::vector<HWND> created_;

 private:
  QTemporaryDir home_;
};
