// The repeat dialog opened from the calendar's schedule offers "monthly by day" with the
// calendar's own month control: the days clicked there are the days the series falls on.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "engine/ui/RepeatDialog.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/TestSupport.h"
#include "store/StoreKinds.h"
#include "tests/panes/ui/DialogTestSupport.h"

namespace {

class RepeatMonthDays : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    StartCalendarServices();
    RegisterSchedulePaneKind();
    ASSERT_TRUE(MakeCalendar());
  }
  void ShowDay(TimeValue day) {
    SendMessageA(calendar_, CalMsgSetDate, 0, day);
    SendMessageA(calendar_, CalMsgSaveReload, 0, day);
    hv::test::PumpUntilIdle();
  }
  // The texts of the schedule's entries in the shown day.
  std::vector<std::string> EntriesShown() {
    std::vector<std::string> texts;
    for (int slot = 0; slot < 96; ++slot) {
      ScheduleSlotEntries entries;
      store::DayBlocks copy = SchedulePaneDay();
      if (ReadScheduleSlot(entries, slot, copy, kScheduleAllParts) <= 0) continue;
      for (const ScheduleEntry& e : entries)
        if (e.flags & kScheduleHasText) texts.push_back(e.text);
    }
    return texts;
  }
};

// Day n of the month control in its day-marking style: the cells of July 1990, which begins on
// a Sunday, so day n is cell n - 1 of the six-by-seven grid under its title.
QPoint DayCell(HWND month, int day) {
  RECT rc{};
  GetClientRect(month, &rc);
  const int cw = (rc.right - 2 * 2 - 1) / 7, rh = (rc.bottom - 2 * 2 - 12) / 7;
  const int row = (day - 1) / 7, column = (day - 1) % 7;
  return QPoint(column * cw + 2 + cw / 2, rc.bottom - (6 - row) * rh - 3 + rh / 2);
}

TEST_F(RepeatMonthDays, DaysClickedInTheMonthControlMakeAMonthlySeriesOnThoseDays) {
  bool offered = false;
  hv::test::ClearMessageBoxes();
  caltest::WithDialog(
      [&](HWND dialog) {
        offered = IsWindowEnabled(GetDlgItem(dialog, kMonthlyByDayRadio)) != 0;
        SetDlgItemTextA(dialog, kSubjectEdit, "Rent");
        SendDlgItemMessageA(dialog, kFirstDateField, DCM_SETVALUE, 0, At(2010, 6, 1));
        SendDlgItemMessageA(dialog, kLastDateField, DCM_SETVALUE, 0, At(2010, 8, 31));
        SendDlgItemMessageA(dialog, kStartTimeField, DCM_SETVALUE, DCP_HOUR, 9);
        SendDlgItemMessageA(dialog, kStartTimeField, DCM_SETVALUE, DCP_MINUTE, 0);
        SendDlgItemMessageA(dialog, kEndTimeField, DCM_SETVALUE, DCP_HOUR, 10);
        SendDlgItemMessageA(dialog, kEndTimeField, DCM_SETVALUE, DCP_MINUTE, 0);
        CheckDlgButton(dialog, kWeeklyRadio, BST_UNCHECKED);
        dialogtest::Tick(dialog, kMonthlyByDayRadio, true);
        hv::test::PumpUntilIdle();
        HWND month = GetDlgItem(dialog, kMonthControl);
        ASSERT_NE(month, nullptr);
        EXPECT_TRUE(IsWindowVisible(month));
        hv::test::Click(month, DayCell(month, 20));
        hv::test::PumpUntilIdle();
        dialogtest::Press(dialog, kAddButton);
        hv::test::PumpUntilIdle();
        dialogtest::Press(dialog, IDCANCEL);
      },
      [&] { SendMessageA(calendar_, WM_COMMAND, 13083, 0); });
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(offered) << "the calendar's month control is found";
  // The series added is told as the good news it is.
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, "The repeating schedule entries have been added.");
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
  ShowDay(At(2010, 7, 20, 12));
  EXPECT_EQ(EntriesShown(), std::vector<std::string>{"Rent"});
  ShowDay(At(2010, 7, 21, 12));
  EXPECT_TRUE(EntriesShown().empty());
  ShowDay(At(2010, 8, 20, 12));
  EXPECT_EQ(EntriesShown(), std::vector<std::string>{"Rent"});
}

}  // namespace
