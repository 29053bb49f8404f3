// The day list pane in the calendar window: the fixed order after a reload, overdue items in
// red, the done cell and a save that fails.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/ui/DayListPane.h"
#include "platform/win/TestSupport.h"
#include "store/SlotRecordText.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"

#include <cerrno>

namespace {

// Drives the day list pane through window messages in a test calendar and checks the order,
// colours, saving and settings that come out. Tests that need stored items write a day record
// before MakeCalendar, because the pane loads its day as the calendar window is made. They then
// click, type or send commands, pump the message loop until it is idle where input was posted, and
// read the result with Text. Text reads the pane's loaded day and not the file, so its slot
// numbers are positions after sorting: slot 0 is the top row, whatever slot the item was stored
// in.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class DayListPaneWindow : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterDayListPaneKind();
  }
  void TearDown() override {
    // A failed ASSERT leaves a test before its own reset, so the write failure is lifted here too,
    // before the base class cleans up.
    store::SetStoreWriteFailureForTesting({});
    CalendarTest::TearDown();
  }
  // A first date of 0 leaves the item undated. The done mark is a bit in words[5], set before the
  // item goes into the day. The ASSERT ends only this helper, not the test that called it.
  void PutItem(store::DayBlocks& day, int slot, const std::string& text, TimeValue first, bool done) {
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    if (first) store::SetItemFirstDate(item, first);
    if (done) item.words[5] |= store::kItemDone;
    ASSERT_EQ(store::PutCalItem(item, slot, day, kAll, true), 1);
  }
  HWND List() const { return Pane(store::kDayListKind); }
  std::string Text(int slot) {
    store::CalItem item;
    store::GetCalItem(item, slot, DayListPaneDay(), kAll);
    return item.text1;
  }
  // Gives the y of a row's middle, below a header one row high and a gap of 5 pixels. With a row
  // height of 20, row 0 gives 20 + 5 + 0 + 10 = 35 and row 2 gives 75.
  int Row(int visibleRow) const {
    return CalendarRowHeight() + 5 + visibleRow * CalendarRowHeight() + CalendarRowHeight() / 2;
  }
};

// Asks for strong red with green and blue both more than 90 below it, so grey text edges don't
// count: (200, 100, 100) passes, (160, 160, 160) does not.
bool IsRed(QColor c) { return c.red() > 150 && c.green() < c.red() - 90 && c.blue() < c.red() - 90; }

TEST_F(DayListPaneWindow, ItemsComeInTheFixedOrderAndOverdueOnesAreRed) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kDayListKind);
  // The slots 2, 7 and 40 leave gaps, and the done item has both the earliest date and the lowest
  // slot. It must still come last, after the open items in date order.
  PutItem(day, 2, "Done early", now_ - 5 * 86400, true);
  PutItem(day, 7, "File taxes", now_ - 86400, false);
  PutItem(day, 40, "Plan trip", now_ + 86400, false);
  ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kDayListKind), 1);
  ASSERT_TRUE(MakeCalendar());
  ASSERT_TRUE(List());
  EXPECT_EQ(Text(0), "File taxes");
  EXPECT_EQ(Text(1), "Plan trip");
  EXPECT_EQ(Text(2), "Done early");
  // Row 6 is empty, so whatever the pane draws for the clicked row stays out of the three rows
  // whose pixels are counted.
  hv::test::Click(List(), QPoint(80, Row(6)));
  hv::test::PumpUntilIdle();
  RedrawWindow(List(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  hv::test::PumpUntilIdle();
  const QImage image = hv::test::GrabWindow(List());
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(hv::test::SavePng(image, "day_list_pane.png").empty());
  // top0 is the same offset that Row uses. The loop leaves out the first and last pixel line of
  // each row, so a row's edges don't add to its count.
  const int h = CalendarRowHeight(), top0 = h + 5;
  int red0 = 0, red1 = 0, red2 = 0;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 1; y < h - 1; ++y) {
      red0 += IsRed(image.pixelColor(x, top0 + y));
      red1 += IsRed(image.pixelColor(x, top0 + h + y));
      red2 += IsRed(image.pixelColor(x, top0 + 2 * h + y));
    }
  EXPECT_GT(red0, 10);
  EXPECT_EQ(red1, 0);
  EXPECT_EQ(red2, 0);
}

TEST_F(DayListPaneWindow, TheDoneCellTicksAnItemAndItSortsAfterTheOpenOnes) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kDayListKind);
  PutItem(day, 0, "First", 0, false);
  PutItem(day, 1, "Second", 0, false);
  ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kDayListKind), 1);
  ASSERT_TRUE(MakeCalendar());
  // x = 4 falls in the done cell at the left edge. The tick also sorts the day again, so "First"
  // moves from slot 0 to slot 1.
  hv::test::Click(List(), QPoint(4, Row(0)));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Text(0), "Second");
  EXPECT_EQ(Text(1), "First");
  store::CalItem item;
  store::GetCalItem(item, 1, DayListPaneDay(), kAll);
  EXPECT_TRUE(item.words[5] & store::kItemDone);
  const int beeps = hv::test::BeepCount();
  // Row 5 holds no item, so the same cell has nothing to tick there and answers with one beep.
  hv::test::Click(List(), QPoint(4, Row(5)));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
}

TEST_F(DayListPaneWindow, ASaveThatFailsKeepsTheLoadedDayAndAnswersZero) {
  ASSERT_TRUE(MakeCalendar());
  hv::test::TypeText(reinterpret_cast<HWND>(PaneGetValue(List(), kSelEditor)), "Unsaved item");
  hv::test::PumpUntilIdle();
  // With the date a day on, the pane has to save the loaded day before it can load the next one.
  // The write fails with EIO, so the typed item must still be in slot 0 and still count as
  // modified.
  Cal().currentDate += 86400;
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_EQ(SendMessageA(List(), CalMsgSaveReload, 0, 0), 0);
  store::SetStoreWriteFailureForTesting({});
  EXPECT_EQ(Text(0), "Unsaved item");
  EXPECT_TRUE(PaneIsModified(List()));
}

TEST_F(DayListPaneWindow, AnOpenedCalendarCarriesYesterdaysOpenItemsAndReadsItsSettings) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kDayListKind);
  PutItem(day, 0, "Left over", 0, false);
  PutItem(day, 1, "Finished", 0, true);
  ASSERT_EQ(store::WriteDayRecord(base_, now_ - 86400, day, true, store::kDayListKind), 1);
  ASSERT_TRUE(MakeCalendar());
  SetPlannerOption(0x1000, 1);
  ASSERT_TRUE(cal::IniWriteIntById(cal::PlannerIniPath(CalendarPath()), 13856, 13953, 13055));
  // A path other than this calendar's must be answered with 0 and carry nothing over, which is why
  // slot 0 is still empty before the second command.
  EXPECT_EQ(SendMessageA(List(), WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>("/elsewhere/Other")), 0);
  EXPECT_EQ(Text(0), "");
  const std::string path = CalendarPath();
  EXPECT_EQ(SendMessageA(List(), WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>(path.c_str())), 1);
  EXPECT_EQ(Text(0), "Left over");
  EXPECT_EQ(Text(1), "") << "a done item stays on its day";
  // The column comes from the value written to the planner's ini file above, so opening the
  // calendar must have read it.
  EXPECT_EQ(DayListShownColumn(), 13055);
}

TEST_F(DayListPaneWindow, AColumnChosenInTheListIsShownAndWithSortByColumnOrdersTheDay) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kDayListKind);
  auto put = [&](int slot, const std::string& text, int firstDays, int secondDays) {
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    store::SetItemFirstDate(item, now_ + firstDays * 86400);
    store::SetItemSecondDate(item, now_ + secondDays * 86400);
    ASSERT_EQ(store::PutCalItem(item, slot, day, kAll, true), 1);
  };
  // The two dates give opposite orders: by first date 1 comes before 3, by second date 2 comes
  // before 5. A swap of the rows therefore proves which date was used.
  put(0, "Due first, detailed last", 1, 5);
  put(1, "Due last, detailed first", 3, 2);
  ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kDayListKind), 1);
  ASSERT_TRUE(MakeCalendar());
  EXPECT_EQ(Text(0), "Due first, detailed last") << "the fixed order goes by the first date";
  HWND list = reinterpret_cast<HWND>(PaneGetValue(List(), kSelColumnList));
  ASSERT_TRUE(list && IsWindow(list));
  SetPlannerOption(0x2000, 1);
  // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the next line sends it by hand.
  SendMessageA(list, CB_SETCURSEL, 3, 0);  // 13053, the second date
  SendMessageA(List(), WM_COMMAND, MAKEWPARAM(0x32e4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  EXPECT_EQ(DayListShownColumn(), 13053);
  EXPECT_EQ(Text(0), "Due last, detailed first");
  EXPECT_EQ(Text(1), "Due first, detailed last");
}

}  // namespace
