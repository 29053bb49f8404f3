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

// The header of a one-bit DIB of `width` by `height` (bottom-up): colour 0 black, colour 1 white.
struct OneBitDibInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colours[2]{};
  OneBitDibInfo(int width, int height) {
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 1;
    header.biClrUsed = 2;
    colours[1] = RGBQUAD{255, 255, 255, 0};
  }
  const BITMAPINFO* get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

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
