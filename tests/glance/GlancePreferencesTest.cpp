/*
 * Drives the month and week preference dialogs and checks which options they store.
 * RunGlancePreferences blocks while its dialog is open, so each test first leaves a script in
 * g_script and starts a timer. The dialog's own message loop fires that timer, RunScript finds the
 * dialog and the script works its controls and closes it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "frame/FrameState.h"
#include "glance/GlancePreferences.h"
#include "glance/GlanceServices.h"
#include "platform/sys/Modules.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

std::function<void(HWND)> g_script;

// Polls until a dialog is visible, then stops its timer and runs the script once. A tick that
// comes too early leaves both in place for the next one.
void CALLBACK RunScript(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  auto run = std::move(g_script);
  g_script = nullptr;
  if (run) run(dialog);
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

class GlancePreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    hv::test::EnableTestMode();
    frame::ResetFrameState();
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    WNDCLASSA wc{};
    wc.lpfnWndProc = PageProc;
    wc.lpszClassName = "GlancePrefsPage";
    RegisterClassA(&wc);
    page_ = CreateWindowExA(0, "GlancePrefsPage", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                            nullptr, nullptr, nullptr);
    glance::CreateGlanceWindow(page_, nullptr);
    // Both views start from the same options: the weekday bits 0x700 and the bit 0x1000 are clear,
    // while 0x4 is already set.
    glance::LiveMonthSettings().options = 0x401F;
    glance::LiveWeekSettings().options = 0x401F;
  }
  void TearDown() override {
    DestroyWindow(page_);
    hv::test::PumpUntilIdle();
  }
  planner_test::TempCalendar calendar_;
  HWND page_ = nullptr;
};

TEST_F(GlancePreferences, MondayFirstIsStoredAndCountsOnlyDisablesTheEntryBoxes) {
  bool disabled = false;
  g_script = [&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "prefs_month.png");
    SendDlgItemMessageA(dialog, 1014, CB_SETCURSEL, 1, 0);  // Monday
    CheckRadioButton(dialog, 1006, 1007, 1006);
    // CheckRadioButton sends no notification, so the command is sent by hand to make the dialog
    // react.
    SendMessageA(dialog, WM_COMMAND, 1006, 0);
    disabled = !IsWindowEnabled(GetDlgItem(dialog, 1009)) && !IsWindowEnabled(GetDlgItem(dialog, 1011)) &&
               !IsWindowEnabled(GetDlgItem(dialog, 1013));
    // Posted rather than sent, so the script returns before the dialog handles OK.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
  SetTimer(nullptr, 0, 10, RunScript);
  EXPECT_EQ(glance::RunGlancePreferences(page_, 308), 1);
  EXPECT_TRUE(disabled);
  // Index 1 in the weekday list is stored as 0x200 within the 0x700 bits.
  EXPECT_EQ(glance::LiveMonthSettings().options & 0x700, 0x200);
  EXPECT_TRUE(glance::LiveMonthSettings().options & 0x1000);
  EXPECT_TRUE(glance::LiveMonthSettings().options & 0x4);
}

TEST_F(GlancePreferences, TheWeekPageHidesTheWeekdayAndCancelKeepsTheOptions) {
  bool hidden = false;
  g_script = [&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "prefs_week.png");
    hidden = !IsWindowVisible(GetDlgItem(dialog, 1014));
    // A change is made before Cancel, so the unchanged 0x401F below shows it was dropped.
    CheckDlgButton(dialog, 1001, BST_UNCHECKED);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  SetTimer(nullptr, 0, 10, RunScript);
  EXPECT_EQ(glance::RunGlancePreferences(page_, 307), 0);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(glance::LiveWeekSettings().options, 0x401F);
}

}  // namespace
