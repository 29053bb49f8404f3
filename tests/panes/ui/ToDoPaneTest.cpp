// The to-do pane in the calendar window: the year's five lists as 480 rows, written under the
// year they were read for.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "panes/ui/ToDoPane.h"
#include "platform/win/TestSupport.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class ToDoPaneWindow : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterToDoPaneKind();
  }
  HWND ToDo() const { return Pane(store::kToDoKind); }
  void WriteList(int year, int list, int slot, const std::string& text) {
    store::DayBlocks day;
    store::ClearDayRecord(day, store::kToDoKind);
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    ASSERT_EQ(store::PutCalItem(item, slot, day, kAll, true), 1);
    ASSERT_EQ(store::WriteDayRecord(base_, store::ToDoKey(year - 1900, list), day, true, store::kToDoKind), 1);
  }
  std::string Text(int year, int list, int slot) {
    store::DayBlocks day;
    store::ReadDayRecord(base_, store::ToDoKey(year - 1900, list), day, store::kToDoKind, true, true);
    store::CalItem item;
    store::GetCalItem(item, slot, day, kAll);
    return item.text1;
  }
};

TEST_F(ToDoPaneWindow, TheYearsFiveListsAreFourHundredEightyRows) {
  WriteList(2010, 0, 0, "Renew passport");
  WriteList(2010, 2, 58, "Paint the fence");
  ASSERT_TRUE(MakeCalendar());
  ASSERT_TRUE(ToDo());
  // The day view's layout may keep the to-do pane small; give it room for the picture.
  ShowWindow(ToDo(), SW_SHOW);
  MoveWindow(ToDo(), 0, 0, 420, 260, TRUE);
  hv::test::PumpUntilIdle();
  ListPaneState s{};
  ReadPaneState(ToDo(), s);
  EXPECT_EQ(s.rowCount, 480);
  EXPECT_EQ(ToDoPaneYear(), 110);
  PaneScrollTo(ToDo(), 240);
  ReadPaneState(ToDo(), s);
  EXPECT_GT(s.firstVisible, 200);
  RedrawWindow(ToDo(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  hv::test::PumpUntilIdle();
  PaneScrollTo(ToDo(), 0);
  RedrawWindow(ToDo(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  hv::test::PumpUntilIdle();
  const QImage image = hv::test::GrabWindow(ToDo());
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(hv::test::SavePng(image, "todo_pane.png").empty());
  store::CalItem item;
  store::GetCalItem(item, 58, ToDoPaneLists()[2], kAll);
  EXPECT_EQ(item.text1, "Paint the fence");  // row 250
}

TEST_F(ToDoPaneWindow, ListsAreWrittenUnderTheYearTheyWereReadFor) {
  ASSERT_TRUE(MakeCalendar());
  hv::test::TypeText(reinterpret_cast<HWND>(PaneGetValue(ToDo(), kSelEditor)), "Year end task");
  hv::test::PumpUntilIdle();
  Cal().currentDate = At(2011, 1, 3, 9);  // the calendar moved on into the next year
  EXPECT_EQ(SendMessageA(ToDo(), CalMsgSaveReload, 0, 0), 1);
  EXPECT_EQ(Text(2010, 0, 0), "Year end task");
  EXPECT_EQ(Text(2011, 0, 0), "");
  EXPECT_EQ(ToDoPaneYear(), 111);
}

}  // namespace
