// A pane window with its in-place editor under the offscreen platform, for the store's
// window-bound operations; the temporary home keeps the user's settings out of reach.
#pragma once

#include "tests/support/UserFolders.h"
#include "FakeCalendarPane.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

class PaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    // Comes before the platform starts, so anything it reads from the user's folders already
    // resolves inside the temporary home.
    halvern_test::PointUserFoldersInto(home_.path().toStdString());
    hv::test::Init();
    fake_.pane = CreateWindowExA(0, WC_STATIC, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(fake_.pane, nullptr);
    // A child of the pane, so destroying the pane in TearDown destroys it too.
    fake_.editor = CreateWindowExA(0, WC_EDIT, "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 0, 0, fake_.pane, nullptr,
                                   nullptr, nullptr);
    ASSERT_NE(fake_.editor, nullptr);
    fake_.textFont = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    // Italic and struck out, unlike the plain text font.
    fake_.doneFont = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 1, 0, 1, DEFAULT_CHARSET, 0, 0, 0, 0, "");
    for (int line = 0; line < 8; ++line) {
      // Slots are quarter hours: 36 * 15 minutes is 9:00, and the eighth line, slot 50, is 12:30.
      fake_.lineSlots.push_back(36 + 2 * line);  // 9:00, 9:30, ...
      // The empty braces leave all six columns free.
      fake_.taken.push_back({});
    }
    CurrentFakePane() = &fake_;
  }
  void TearDown() override {
    // Cleared first, so messages handled during destruction find no pane state.
    CurrentFakePane() = nullptr;
    DestroyWindow(fake_.pane);
    DeleteObject(fake_.textFont);
    DeleteObject(fake_.doneFont);
    hv::test::PumpUntilIdle();
  }
  // Returns at most 599 characters, as the buffer also holds the terminator.
  std::string EditorText() {
    char text[600] = {};
    GetWindowTextA(fake_.editor, text, sizeof text);
    return text;
  }

  QTemporaryDir home_;
  FakeCalendarPane fake_;
};
