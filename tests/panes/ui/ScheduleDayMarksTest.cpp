// The schedule lists the shown day's holidays and the dated periods covering it: as a strip over
// the time grid, and first in list mode; an item opens its dialog at that holiday or period.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "panes/ui/SchedulePane.h"
#include "platform/win/TestSupport.h"
#include "store/StoreKinds.h"

namespace {

// Runs the calendar against a data folder holding known holidays and periods and reads back the
// schedule's mark list. WriteMarks goes before MakeCalendar, so the files are there when the pane
// loads its day; Count, KindAt and Picture then look at the live windows.
class ScheduleDayMarks : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    caltest::UseFolderAsDataFolder(folder_);
    StartCalendarServices();
    RegisterSchedulePaneKind();
  }
  // The month comes in as 1 to 12 and is stored counted from 0, so June is passed as 6 and kept as
  // 5.
  void AddHoliday(calfiles::RecordList& list, const std::string& name, int month, int day) {
    store::PeriodRecord r{};
    calfiles::StampNewRecord(r, now_);
    calfiles::HolidayRule rule;
    rule.kind = 1;
    rule.month = month - 1;
    rule.day = day;
    rule.name = name;
    calfiles::WriteHolidayRule(r, rule);
    list.Append(r);
  }
  void AddPeriod(calfiles::RecordList& list, const std::string& name, TimeValue start, TimeValue end) {
    store::PeriodRecord r{};
    calfiles::StampNewRecord(r, now_);
    calfiles::SetRecordWord(r, 12, static_cast<std::uint32_t>(start));
    calfiles::SetRecordWord(r, 16, static_cast<std::uint32_t>(end));
    r[20] = 0;
    r[21] = 3;
    calfiles::SetRecordName(r, name);
    list.Append(r);
  }
  // Midsummer Eve and Founders' Day on 15 June, a holiday on another day, a term covering
  // 3-15 June and one ending the day before.
  void WriteMarks() {
    calfiles::RecordList holidays;
    AddHoliday(holidays, "Founders' Day", 6, 15);
    AddHoliday(holidays, "New Year", 1, 1);
    AddHoliday(holidays, "Midsummer Eve", 6, 15);
    ASSERT_EQ(calfiles::SaveHolidays(base_, folder_, holidays), 1);
    calfiles::RecordList periods;
    AddPeriod(periods, "Spring term", At(2010, 3, 1, 12), At(2010, 6, 14, 12));
    AddPeriod(periods, "Summer school", At(2010, 6, 3, 12), At(2010, 6, 15, 12));
    ASSERT_EQ(calfiles::SaveDatedPeriods(base_, folder_, periods), 1);
  }
  HWND Schedule() const { return Pane(store::kScheduleKind); }
  HWND List() const { return GetDlgItem(Schedule(), kScheduleListId); }
  int Count() const { return static_cast<int>(SendMessageA(List(), LB_GETCOUNT, 0, 0)); }
  // The low word of an item's data tells what the item is. A timed entry carries its slot there, 0
  // to 95, so 96 for a holiday and 97 for a period lie past the last slot.
  int KindAt(int i) const { return LOWORD(SendMessageA(List(), LB_GETITEMDATA, static_cast<WPARAM>(i), 0)); }
  QImage Picture() {
    RedrawWindow(Schedule(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hv::test::PumpUntilIdle();
    return hv::test::GrabWindow(Schedule());
  }
};

TEST_F(ScheduleDayMarks, TheStripListsTheDaysHolidaysAndCoveringPeriodsOneRowEach) {
  WriteMarks();
  ASSERT_TRUE(MakeCalendar());
  ASSERT_EQ(Count(), 3) << "two holidays and one period";
  EXPECT_EQ(KindAt(0), 96);
  EXPECT_EQ(KindAt(1), 96);
  EXPECT_EQ(KindAt(2), 97);
  EXPECT_TRUE(IsWindowVisible(List()));
  RECT strip{};
  GetClientRect(List(), &strip);
  EXPECT_EQ(strip.bottom, 3 * CalendarRowHeight()) << "as high as its items";
  const QImage image = Picture();
  EXPECT_FALSE(hv::test::SavePng(image, "schedule_holidays_and_period.png").empty());
  // The marks are drawn: the holiday's red flag and the period's teal bar in the strip.
  POINT origin{0, 0};
  // The picture shows the whole pane, so the list's corner has to be put into the pane's
  // coordinates before its pixels are looked up.
  MapWindowPoints(List(), Schedule(), &origin, 1);
  int red = 0, teal = 0;
  for (int y = origin.y; y < origin.y + strip.bottom; ++y)
    for (int x = origin.x; x < origin.x + 20; ++x) {
      const QColor c = image.pixelColor(x, y);
      // Red and teal are tested as ranges, so slightly blended pixels still count.
      red += c.red() > 150 && c.green() < 80 ? 1 : 0;
      teal += c.red() < 40 && c.green() > 80 && c.blue() > 80 && c.green() < 160 ? 1 : 0;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(teal, 10);

  // The next day has none of them: no strip.
  SendMessageA(calendar_, CalMsgSetDate, 0, At(2010, 6, 16, 9));
  SendMessageA(calendar_, CalMsgSaveReload, 0, 0);
  hv::test::PumpUntilIdle();
  // Summer school ends at noon on the 15th, so on the 16th no period reaches the shown day.
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(IsWindowVisible(List()));
}

TEST_F(ScheduleDayMarks, ListModeShowsTheHolidaysAndPeriodsFirst) {
  WriteMarks();
  ASSERT_TRUE(MakeCalendar());
  SendMessageA(calendar_, WM_COMMAND, kCmdScheduleListMode, 0);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(KindAt(0), 96);
  EXPECT_EQ(KindAt(2), 97);
  EXPECT_FALSE(hv::test::SavePng(Picture(), "schedule_list_mode_marks.png").empty());
}

TEST_F(ScheduleDayMarks, OpeningAPeriodItemShowsItsDialogAtThatPeriod) {
  WriteMarks();
  ASSERT_TRUE(MakeCalendar());
  ASSERT_EQ(Count(), 3);
  // The selection decides which item opens: the double click below is at y 5, in the top row, yet
  // the dialog expected is that of item 2.
  SendMessageA(List(), LB_SETCURSEL, 2, 0);
  std::string shown;
  // The second function opens the dialog and the first one works on it while it is up. The name is
  // copied into shown there, because the dialog is gone when the check at the end runs.
  caltest::WithDialog(
      [&](HWND dialog) {
        char name[64] = {};
        GetDlgItemTextA(dialog, 1001, name, sizeof name);
        shown = name;
        // Posted, not sent, so the cancel is handled after this function has returned.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      },
      [&] {
        const LRESULT r = SendMessageA(List(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 5));
        (void)r;
      });
  EXPECT_EQ(shown, "Summer school");
}

}  // namespace
