// The calendar preferences dialog: three distinct panes, the schedule's hours with 0:00 read as
// 24:00, refusals, and what applying it changes.
#include "CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/CalendarWindow.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/TestSupport.h"

namespace caltest {
namespace {

using CalendarPreferences = CalendarTest;

// Answers the position, 0 to 2, of the checked button among three with consecutive ids, or -1 if
// none is checked.
int Checked(HWND dialog, int first) {
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(dialog, first + i) == BST_CHECKED) return i;
  return -1;
}

// Within each group, button 0 is the schedule, 1 the calls and 2 the day list. The groups start as
// 2, 1, 0. Choosing 0 in the first makes the third take 2, the value the first gave up, which
// leaves 0, 1, 2 and so panes 13001, 13002, 13003.
TEST_F(CalendarPreferences, ChoosingAPaneSwapsItSoThreeDistinctPanesRemain) {
  ASSERT_TRUE(MakeCalendar());
  // Positions: day list, calls, schedule.
  std::vector<int> seen;
  int result = -1;
  WithDialog(
      [&](HWND dialog) {
        seen = {Checked(dialog, 1002), Checked(dialog, 1005), Checked(dialog, 1008)};
        // The schedule chosen for position 1: position 3 takes the day list.
        CheckRadioButton(dialog, 1002, 1004, 1002);
        // CheckRadioButton sets the marks without notifying the dialog, so the click's command is
        // sent by hand to set off the swap.
        SendMessageA(dialog, WM_COMMAND, 1002, 0);
        seen.push_back(Checked(dialog, 1002));
        seen.push_back(Checked(dialog, 1005));
        seen.push_back(Checked(dialog, 1008));
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_calendar_preferences.png");
        // Posted, so the dialog closes after this callback is done with it.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      },
      [&] { result = RunCalendarPreferences(calendar_); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 0, 1, 2}));
  EXPECT_EQ(CalLayout().panes, (std::array<int, 4>{13001, 13002, 13003, 0}));
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u);
}

TEST_F(CalendarPreferences, MidnightAsTheEndIs24AndAStartAfterTheEndIsRefused) {
  ASSERT_TRUE(MakeCalendar());
  int result = -1;
  int refusals = 0;
  WithDialog(
      [&](HWND dialog) {
        HWND start = GetDlgItem(dialog, 1011), end = GetDlgItem(dialog, 1014);
        SendMessageA(start, DCM_SETVALUE, DCP_HOUR, 7);
        SendMessageA(start, DCM_SETVALUE, DCP_MINUTE, 40);  // rounded down to 7:30
        // An end of 0:00 is stored as hour 24, so it counts as later than any start in the day.
        // Read as 0, it would lie before 7:30 and be refused.
        SendMessageA(end, DCM_SETVALUE, DCP_HOUR, 0);
        SendMessageA(end, DCM_SETVALUE, DCP_MINUTE, 0);
        hv::test::ScriptMessageBox(IDOK);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      },
      [&] { result = RunCalendarPreferences(calendar_); });
  ASSERT_EQ(result, 1);
  EXPECT_EQ(Cal().file.schedule.startHour, 7);
  EXPECT_EQ(Cal().file.schedule.startMinute, 30);
  EXPECT_EQ(Cal().file.schedule.endHour, 24);
  // 20:00 to 9:00 is refused at the start time, and the dialog stays until cancelled.
  hv::test::ClearMessageBoxes();
  WithDialog(
      [&](HWND dialog) {
        SendMessageA(GetDlgItem(dialog, 1011), DCM_SETVALUE, DCP_HOUR, 20);
        SendMessageA(GetDlgItem(dialog, 1014), DCM_SETVALUE, DCP_HOUR, 9);
        hv::test::ScriptMessageBox(IDOK);
        // Sent, not posted: by the time it returns, the refusal message is waiting in the queue
        // for the loop below. Dispatching it there brings up the scripted message box while the
        // dialog is still open, and the cancel comes after it.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        MSG m;
        while (PeekMessageA(&m, dialog, CalMsgDialogRefusal, CalMsgDialogRefusal, PM_REMOVE)) {
          ++refusals;
          DispatchMessageA(&m);
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { result = RunCalendarPreferences(calendar_); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(Cal().file.schedule.endHour, 24) << "cancelled: nothing changed";
}

TEST_F(CalendarPreferences, OnlyTheCarryForwardDaysLeaveTheCalendarUnchanged) {
  ASSERT_TRUE(MakeCalendar());
  // The mark is cleared first, so that a nonzero value at the end could come only from this run of
  // the dialog.
  SetPlannerOption(cal::kOptChanged, 0);
  WithDialog(
      [&](HWND dialog) {
        double days = 12;
        // The control gets the address of the double. SendMessage returns after the value has been
        // handled, so the local variable lives long enough.
        SendMessageA(GetDlgItem(dialog, 1029), DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&days));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      },
      [&] { RunCalendarPreferences(calendar_); });
  EXPECT_EQ(CalLayout().carryDays, 12);
  EXPECT_EQ(TestPlannerOption(cal::kOptChanged), 0u);
}

}  // namespace
}  // namespace caltest
