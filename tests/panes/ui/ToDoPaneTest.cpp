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
#include "store/StoreUndo.h"
#include "panes/OpenEntryMoves.h"
#include "panes/ui/PaneCommands.h"
#include "calendar/PaneSelection.h"

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class ToDoPaneWindow : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterToDoPaneKind();
  }
  HWND ToDo() const { return Pane(store::kToDoKind); }
  // Starts from a cleared record, so a second call for the same list replaces the list instead of
  // adding to it. The key counts years from 1900: 2010 gives 110.
  void WriteList(int year, int list, int slot, const std::string& text) {
    store::DayBlocks day;
    store::ClearDayRecord(day, store::kToDoKind);
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    ASSERT_EQ(store::PutCalItem(item, slot, day, kAll, true), 1);
    ASSERT_EQ(store::WriteDayRecord(base_, store::ToDoKey(year - 1900, list), day, true, store::kToDoKind), 1);
  }
  // Reads the store and not the pane. Changes that have reached only the journal are seen too, so
  // a text found here need not be in the calendar's file yet.
  std::string Text(int year, int list, int slot) {
    store::DayBlocks day;
    store::ReadDayRecord(base_, store::ToDoKey(year - 1900, list), day, store::kToDoKind, true, true);
    store::CalItem item;
    store::GetCalItem(item, slot, day, kAll);
    return item.text1;
  }
};

// Five lists of 96 slots make 480 rows, and a row is list * 96 + slot: slot 58 of list 2 is row 2
// * 96 + 58 = 250.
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
  // Only a lower bound is checked, as the exact first row depends on how many rows fit into the
  // window.
  EXPECT_GT(s.firstVisible, 200);
  // Painted once while scrolled down and once more back at the top, so the picture also shows that
  // nothing of the lower rows is left behind.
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
  // The typing is still unsaved when the date changes. A pane that took the year from the
  // calendar's date while saving would file it under 2011.
  Cal().currentDate = At(2011, 1, 3, 9);  // the calendar moved on into the next year
  EXPECT_EQ(SendMessageA(ToDo(), CalMsgSaveReload, 0, 0), 1);
  EXPECT_EQ(Text(2010, 0, 0), "Year end task");
  EXPECT_EQ(Text(2011, 0, 0), "");
  // Saving also read the lists again, now for the new date: 2011 - 1900 = 111.
  EXPECT_EQ(ToDoPaneYear(), 111);
}

// March is month 2 counted from 0, and 10:45 is slot 10 * 4 + 3 = 43, so the row is 2 * 96 + 43 =
// 235. With 20 rows in view it is shown at visible row 10, which puts row 225 at the top.
TEST_F(ToDoPaneWindow, GoingToMonthTwoAtTenFortyFiveShowsRow235AtVisibleRowTen) {
  ASSERT_TRUE(MakeCalendar());
  ShowWindow(ToDo(), SW_SHOW);
  const int rowsTop = static_cast<int>(PaneGetValue(ToDo(), kSelRowsTop));
  // The height is the part above the rows plus exactly 20 rows, so the visible count is known
  // whatever the font's row height is.
  MoveWindow(ToDo(), 0, 0, 420, rowsTop + 20 * CalendarRowHeight(), TRUE);
  hv::test::PumpUntilIdle();
  ListPaneState s{};
  ReadPaneState(ToDo(), s);
  ASSERT_EQ(s.visibleRows, 20);
  EXPECT_EQ(SendMessageA(ToDo(), CalMsgGoToDay, store::kToDoKind, At(2010, 3, 1, 10, 45)), 1);
  ReadPaneState(ToDo(), s);
  EXPECT_EQ(s.firstVisible + s.currentRow, 235);
  EXPECT_EQ(s.currentRow, 10);
  // Going to a row also makes this pane the one that holds the current selection.
  EXPECT_EQ(CurrentPaneSelection().pane, ToDo());
}

// The pane holds the whole year, so scrolling never shows a row through the wrong list; what a
// user sees of the pairs of lists is the saving: leaving the pair the view lies in saves the
// edits (and reads the lists again), scrolling inside it writes nothing.
TEST_F(ToDoPaneWindow, ScrollingFromRow90To190SavesTheEditsAndReadsTheListsAgain) {
  WriteList(2010, 2, 0, "In list two");
  ASSERT_TRUE(MakeCalendar());
  ShowWindow(ToDo(), SW_SHOW);
  const int rowsTop = static_cast<int>(PaneGetValue(ToDo(), kSelRowsTop));
  MoveWindow(ToDo(), 0, 0, 420, rowsTop + 20 * CalendarRowHeight(), TRUE);
  hv::test::PumpUntilIdle();
  // Cleared here, so that finding it set further down shows that the save marked the calendar.
  SetPlannerOption(2, 0);
  // Rows 90-109 lie across list 0 (rows 0-95) and list 1 (rows 96-191), the pair that the view has
  // to leave later.
  SendMessageA(ToDo(), WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 90), 0);
  ASSERT_EQ(PaneGetValue(ToDo(), kSelFirstVisible), 90);
  // Visible row 0 is row 90 after the scroll, so the typing goes into list 0, slot 90.
  PanePlaceEditor(ToDo(), MAKELONG(0, 2));
  SendMessageA(ToDo(), CalMsgEditRow, 0, 0);
  hv::test::TypeText(reinterpret_cast<HWND>(PaneGetValue(ToDo(), kSelEditor)), "Typed at ninety");
  hv::test::PumpUntilIdle();
  // Rows 100-119 lie in lists 0 and 1: nothing is written.
  EXPECT_EQ(SendMessageA(ToDo(), CalMsgSaveReload, kToDoScrollBarId, MAKELONG(20, 100)), 0);
  EXPECT_EQ(Text(2010, 0, 90), "");
  // Meanwhile the store's list 2 changed (the pane never touched that list).
  store::DayBlocks two;
  // The list is read before it is changed, so that "In list two" in slot 0 survives the write;
  // WriteList would have cleared it.
  store::ReadDayRecord(base_, store::ToDoKey(110, 2), two, store::kToDoKind, true, true);
  store::CalItem item;
  store::InitCalItem(item);
  item.text1 = "Written meanwhile";
  ASSERT_EQ(store::PutCalItem(item, 1, two, kAll, true), 1);
  ASSERT_EQ(store::WriteDayRecord(base_, store::ToDoKey(110, 2), two, true, store::kToDoKind), 1);

  // Rows 190-209 reach into list 2, which starts at row 192. That leaves the pair of lists 0 and
  // 1, so the edits are saved and the lists read again.
  SendMessageA(ToDo(), WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 190), 0);
  EXPECT_EQ(PaneGetValue(ToDo(), kSelFirstVisible), 190);
  EXPECT_EQ(Text(2010, 0, 90), "Typed at ninety") << "saved on leaving lists 0 and 1";
  EXPECT_EQ(SendMessageA(ToDo(), WM_COMMAND, kCmdQueryModified, 0), 0);
  EXPECT_NE(TestPlannerOption(2), 0u) << "the calendar is marked changed";
  store::GetCalItem(item, 0, ToDoPaneLists()[2], kAll);
  EXPECT_EQ(item.text1, "In list two");  // row 192
  store::GetCalItem(item, 1, ToDoPaneLists()[2], kAll);
  EXPECT_EQ(item.text1, "Written meanwhile") << "list 2 read again, and the save left it as the store had it";
  // The pane held list 2 as it was before the change. Had the save written all five lists back,
  // this row would be lost from the store.
  EXPECT_EQ(Text(2010, 2, 1), "Written meanwhile");
  // Rows 400-419 go past the last pair, lists 3 and 4; the key path sends the same check.
  EXPECT_EQ(SendMessageA(ToDo(), CalMsgSaveReload, kToDoScrollBarId, MAKELONG(20, 400)), 1);
  // Rows 300-319 lie wholly in list 3 (rows 288-383), so this check has nothing to write or read.
  EXPECT_EQ(SendMessageA(ToDo(), CalMsgSaveReload, kToDoScrollBarId, MAKELONG(20, 300)), 0);
}

TEST_F(ToDoPaneWindow, ChoosingAColumnWithSortByColumnSortsTheWholeYearThroughTheJournal) {
  // Three dated to-dos in list 0, two in list 4: sorted by the first date into rows 0-4.
  auto dated = [&](int list, int slot, const std::string& text, int day) {
    // Reads the list first and adds one row to it, so that several calls for the same list build
    // it up.
    store::DayBlocks blocks;
    store::ReadDayRecord(base_, store::ToDoKey(110, list), blocks, store::kToDoKind, true, true);
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    store::SetItemFirstDate(item, At(2010, 6, day, 12));
    ASSERT_EQ(store::PutCalItem(item, slot, blocks, kAll, true), 1);
    ASSERT_EQ(store::WriteDayRecord(base_, store::ToDoKey(110, list), blocks, true, store::kToDoKind), 1);
  };
  // Each text names the place its date should give it. The rows are written out of order and in
  // two lists, so sorting each list by itself would not give the expected result.
  dated(0, 5, "third", 3);
  dated(0, 9, "fifth", 5);
  dated(0, 40, "first", 1);
  dated(4, 2, "second", 2);
  dated(4, 90, "fourth", 4);
  ASSERT_TRUE(MakeCalendar());
  SetPlannerOption(0x2000, 1);
  SetPlannerOption(0x4000, 1);
  SendMessageA(ToDo(), WM_COMMAND, kCmdToDoFirstColumn + 2, 0);  // the first date, 13052
  const char* order[] = {"first", "second", "third", "fourth", "fifth"};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(Text(2010, row / 96, row % 96), order[row]) << row;
  // This slot held "fourth", so an empty text shows that the sort moved the row and did not copy
  // it.
  EXPECT_EQ(Text(2010, 4, 90), "");
  // Lists 1 to 3 held nothing before the sort and hold nothing after it, yet they are expected in
  // the journal as well: the sort writes the whole year. The length starts at 0, so a list without
  // a record fails the check.
  for (int list = 0; list < 5; ++list) {
    std::int32_t length = 0;
    store::GetPendingDayEntry(base_, store::ToDoKey(110, list), length, store::kToDoKind);
    EXPECT_GT(length, 0) << "a journal record for list " << list;
  }
}

TEST_F(ToDoPaneWindow, OpenToDosOfLastYearAreCarriedIntoThisYearsFirstFreeRows) {
  WriteList(2009, 3, 7, "From last year");
  WriteList(2010, 0, 0, "Already here");
  ASSERT_TRUE(MakeCalendar());
  // The date stands for the year to carry from; any row of that year's lists may be the source,
  // here slot 7 of list 3. Slot 0 of this year is taken, so the to-do lands in slot 1.
  SendMessageA(ToDo(), WM_COMMAND, kCmdCarryToDosIntoYear, At(2009, 12, 30));
  EXPECT_EQ(Text(2010, 0, 1), "From last year");
  EXPECT_EQ(Text(2009, 3, 7), "");
  store::CalItem item;
  store::GetCalItem(item, 1, ToDoPaneLists()[0], kAll);
  EXPECT_EQ(item.text1, "From last year") << "the pane shows it at once";
}

TEST_F(ToDoPaneWindow, SavingTheCalendarSavesTheToDoStoreAndASortByColumnKeepsUnsavedTyping) {
  ASSERT_TRUE(MakeCalendar());
  hv::test::TypeText(reinterpret_cast<HWND>(PaneGetValue(ToDo(), kSelEditor)), "Typed, not saved");
  hv::test::PumpUntilIdle();
  SetPlannerOption(0x2000, 1);
  // The typing has not been committed when the command arrives. Sorting reads the lists again from
  // the store, so without a save first the text would be lost.
  SendMessageA(ToDo(), WM_COMMAND, kCmdToDoFirstColumn + 6, 0);  // the text column
  store::CalItem item;
  store::GetCalItem(item, 0, ToDoPaneLists()[0], kAll);
  EXPECT_EQ(item.text1, "Typed, not saved") << "the sort saved the typing before reading the lists again";
  // The save before the sort went only as far as the journal, so the store still counts as changed
  // against its file.
  EXPECT_TRUE(panes::StoreHoldsUnsavedChanges(base_, store::kToDoKind));
  const std::string path = CalendarPath();
  // The path travels as a pointer in the lParam. SendMessage returns only after the command is
  // handled, so the local string lives long enough.
  EXPECT_EQ(SendMessageA(ToDo(), WM_COMMAND, kCmdSavePaneDay, reinterpret_cast<LPARAM>(path.c_str())), 1);
  EXPECT_FALSE(panes::StoreHoldsUnsavedChanges(base_, store::kToDoKind)) << "the journal went into the calendar's file";
  EXPECT_EQ(Text(2010, 0, 0), "Typed, not saved");
}

// A committed to-do reaches the store's journal with the calendar's next second, also while the
// next one is being typed (a program killed then keeps it); what is still being typed waits in
// the editor for its commit, and the calendar's file is not saved.
TEST_F(ToDoPaneWindow, TheClockWritesACommittedToDoToTheJournalButNotTypingInProgress) {
  ASSERT_TRUE(MakeCalendar());
  // Sends the clock's timer message directly to the calendar window, so the test need not wait for
  // a real second to pass.
  const auto tick = [] {
    SendMessageA(Cal().window, WM_TIMER, kClockTimer, 0);
    hv::test::PumpUntilIdle();
  };
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(ToDo(), kSelEditor));
  hv::test::TypeText(editor, "Pay the rent");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(ToDo(), CalMsgCommitRow, 0, 0), 1);
  EXPECT_EQ(Text(2010, 0, 0), "") << "the commit alone keeps the lists in the pane";
  // The editor moves on to row 1, so there is now one committed row that is unsaved and one row
  // still being typed.
  PanePlaceEditor(ToDo(), MAKELONG(1, 2));
  SendMessageA(ToDo(), CalMsgEditRow, 1, 0);
  hv::test::TypeText(editor, "Water the plants");
  hv::test::PumpUntilIdle();
  tick();
  EXPECT_EQ(Text(2010, 0, 0), "Pay the rent") << "the committed row is written while the next is typed";
  EXPECT_EQ(Text(2010, 0, 1), "") << "the typing is not";
  EXPECT_NE(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0) << "the typing stays in the editor";
  char typed[64] = {};
  GetWindowTextA(editor, typed, sizeof typed);
  EXPECT_STREQ(typed, "Water the plants");

  // Once row 1 is committed, the next tick writes it too, and the first row has to come through
  // that second write unchanged.
  ASSERT_EQ(SendMessageA(ToDo(), CalMsgCommitRow, 1, 0), 1);
  tick();
  EXPECT_EQ(Text(2010, 0, 0), "Pay the rent");
  EXPECT_EQ(Text(2010, 0, 1), "Water the plants");
  EXPECT_TRUE(panes::StoreHoldsUnsavedChanges(base_, store::kToDoKind)) << "in the journal, not the file";
  EXPECT_FALSE(PaneIsModified(ToDo()));
}

TEST_F(ToDoPaneWindow, CtrlAltOTogglesThePriorityAndAnEmptyRowWithoutOneBeeps) {
  WriteList(2010, 0, 0, "Call the bank");
  ASSERT_TRUE(MakeCalendar());
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(ToDo(), kSelEditor));
  // The counter runs on across tests, so the beep is measured against its value at the start.
  const int beeps = hv::test::BeepCount();
  PanePlaceEditor(ToDo(), MAKELONG(1, 2));
  SendMessageA(ToDo(), CalMsgEditRow, 1, 0);
  hv::test::Key(editor, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1) << "an empty row without a priority";
  PanePlaceEditor(ToDo(), MAKELONG(0, 2));
  SendMessageA(ToDo(), CalMsgEditRow, 0, 0);
  hv::test::Key(editor, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  // The first press on a row with text sets the priority bit in the edited item; the same keys
  // clear it again below. The pane counts as modified in between.
  EXPECT_TRUE(EditedToDoItem().words[5] & store::kItemHasPriority);
  EXPECT_NE(SendMessageA(ToDo(), WM_COMMAND, kCmdQueryModified, 0), 0);
  hv::test::Key(editor, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(EditedToDoItem().words[5] & store::kItemHasPriority) << "toggled off again";
}

// Red has to be above 150, with green and blue each more than 90 below it. (200, 100, 100) passes,
// as 100 is under 110; white and greys fail because their channels are equal.
bool IsRed(QColor c) { return c.red() > 150 && c.green() < c.red() - 90 && c.blue() < c.red() - 90; }

// Rows 1 and 2 carry the same date, the present time, and differ in the done flag, so the colour
// can be traced to that flag and not to the date.
TEST_F(ToDoPaneWindow, AToDoDueTodayIsAlreadyRedAndADoneOneIsNot) {
  auto dated = [&](int slot, const std::string& text, bool done) {
    store::DayBlocks blocks;
    store::ReadDayRecord(base_, store::ToDoKey(110, 0), blocks, store::kToDoKind, true, true);
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    store::SetItemFirstDate(item, now_);
    if (done) item.words[5] |= store::kItemDone;
    ASSERT_EQ(store::PutCalItem(item, slot, blocks, kAll, true), 1);
    ASSERT_EQ(store::WriteDayRecord(base_, store::ToDoKey(110, 0), blocks, true, store::kToDoKind), 1);
  };
  dated(1, "Due today", false);
  dated(2, "Done today", true);
  ASSERT_TRUE(MakeCalendar());
  ShowWindow(ToDo(), SW_SHOW);
  MoveWindow(ToDo(), 0, 0, 420, 260, TRUE);
  hv::test::PumpUntilIdle();
  RedrawWindow(ToDo(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  hv::test::PumpUntilIdle();
  const QImage image = hv::test::GrabWindow(ToDo());
  ASSERT_FALSE(image.isNull());
  const int h = CalendarRowHeight(), top = static_cast<int>(PaneGetValue(ToDo(), kSelRowsTop));
  auto redIn = [&](int row) {
    int red = 0;
    // Goes over the full width of the row but leaves out its first and last pixel lines, so that
    // what is drawn on the border between rows is not counted.
    for (int x = 0; x < image.width(); ++x)
      for (int y = 1; y < h - 1; ++y) red += IsRed(image.pixelColor(x, top + row * h + y));
    return red;
  };
  // The due row needs more than a few stray pixels to count as red, while the done row may not
  // have a single one.
  EXPECT_GT(redIn(1), 10);
  EXPECT_EQ(redIn(2), 0);
}

}  // namespace
