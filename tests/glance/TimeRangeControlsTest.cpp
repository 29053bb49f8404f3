/*
 * Drives two real time fields inside a hidden dialog and reads them back as minutes since
 * midnight. The fixture creates the fields, and the test sets them, calls the glance functions and
 * compares the results.
 */
#include <gtest/gtest.h>

#include "glance/TimeRangeControls.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/TestSupport.h"

namespace {

class GlanceTimeRangeControls : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    // The class must be registered before the loop below can create windows of it.
    RegisterDateControlClasses();
    dialog_ = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    for (int id : {3094, 3096})
      CreateWindowExA(0, WC_TIMEFIELD, "", WS_CHILD | WS_VISIBLE, 0, id == 3094 ? 0 : 30, 120, 24, dialog_,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  void TearDown() override { DestroyWindow(dialog_); }
  void Set(int id, int hour, int minute) {
    SendDlgItemMessageA(dialog_, id, DCM_SETVALUE, DCP_HOUR, hour);
    SendDlgItemMessageA(dialog_, id, DCM_SETVALUE, DCP_MINUTE, minute);
  }
  int Minutes(int id) {
    return static_cast<int>(SendDlgItemMessageA(dialog_, id, DCM_GETVALUE, DCP_HOUR, 0)) * 60 +
           static_cast<int>(SendDlgItemMessageA(dialog_, id, DCM_GETVALUE, DCP_MINUTE, 0));
  }
  HWND dialog_ = nullptr;
};

TEST_F(GlanceTimeRangeControls, TheEndMovesOnToTheNextHalfHourAfterTheStart) {
  Set(3094, 9, 0);
  Set(3096, 10, 10);
  glance::InitTimeRangeControls(dialog_, 3094, 3096);
  EXPECT_EQ(Minutes(3094), 9 * 60);
  EXPECT_EQ(Minutes(3096), 10 * 60 + 10);
  // An end off the half hour skips the nearest mark: 10:10 becomes 11:00, not 10:30. An end
  // already on a mark gains exactly 30 minutes.
  glance::AdvanceEndTime(dialog_, 3094, 3096, false);
  EXPECT_EQ(Minutes(3096), 11 * 60);
  Set(3096, 10, 0);
  glance::AdvanceEndTime(dialog_, 3094, 3096, false);
  EXPECT_EQ(Minutes(3096), 10 * 60 + 30);
}

}  // namespace
