// Edit > Select All in the calls, day-list and to-do panes covers the whole day (the to-do list),
// also the rows scrolled out of view, so that Delete, Cut and Move act on every row.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "frame/FrameState.h"
#include "frame/ViewIds.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/ToDoPane.h"
#include "platform/win/TestSupport.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

// Rows are written and read back with the same mask, so a row's words and both its texts take part
// in each transfer.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kRows = 40;  // more than the pane shows

// SetUp registers the three pane kinds and picks the day view before a test calls MakeCalendar.
// The current view belongs to the shared frame state, so TearDown puts it back to 0 for the tests
// that follow.
class PanesSelectAll : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
    frame::Frame().currentView = frame::kDayView;
  }
  void TearDown() override {
    frame::Frame().currentView = 0;
    CalendarTest::TearDown();
  }
  // A to-do list is filed by year and list instead of by day: 110 is 2010 counted from 1900, and 0
  // is its first list. The two other kinds are filed under the fixture's present time.
  std::int32_t Key(int kind) const { return kind == store::kToDoKind ? store::ToDoKey(110, 0) : now_; }
  // Fills slots 0-39 with "Row 0" to "Row 39" and leaves 40-95 empty. It writes to the store, so
  // it has to run before MakeCalendar for the new pane to find the rows.
  void WriteRows(int kind) {
    store::DayBlocks day;
    store::ClearDayRecord(day, kind);
    for (int i = 0; i < kRows; ++i) {
      const std::string text = "Row " + std::to_string(i);
      if (kind == store::kCallsKind) {
        store::CallSlotRecord call;
        store::InitCallRecord(call);
        call.text1 = text;
        ASSERT_EQ(store::WriteSlotRecord(call, i, day, kAll), 1);
      } else {
        store::CalItem item;
        store::InitCalItem(item);
        item.text1 = text;
        ASSERT_EQ(store::PutCalItem(item, i, day, kAll, true), 1);
      }
    }
    ASSERT_EQ(store::WriteDayRecord(base_, Key(kind), day, true, kind), 1);
  }
  // The rows with text the pane holds.
  static int FilledRows(int kind) {
    const store::DayBlocks& day = kind == store::kCallsKind    ? CallPaneDay()
                                  : kind == store::kDayListKind ? DayListPaneDay()
                                                                : ToDoPaneLists()[0];
    return FilledRowsOf(kind, day);
  }
  // Counts a slot as filled when its first text is not empty, over all 96 slots. The record comes
  // by value, so the count works on a copy of what the pane holds.
  static int FilledRowsOf(int kind, store::DayBlocks day) {
    int n = 0;
    for (int slot = 0; slot < 96; ++slot) {
      std::string text;
      if (kind == store::kCallsKind) {
        store::CallSlotRecord call;
        store::ReadSlotRecord(call, slot, day, kAll);
        text = call.text1;
      } else {
        store::CalItem item;
        store::GetCalItem(item, slot, day, kAll);
        text = item.text1;
      }
      n += text.empty() ? 0 : 1;
    }
    return n;
  }
  HWND EditorOf(int kind) const { return reinterpret_cast<HWND>(PaneGetValue(Pane(kind), kSelEditor)); }
  void SelectAllIn(int kind) {
    // The command goes to the calendar window and names no pane; the focus in this pane's editor
    // is the only thing here that singles the pane out.
    SetFocus(EditorOf(kind));
    hv::test::PumpUntilIdle();
    ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSelectAll, 0), 1);
    ListPaneState s{};
    ReadPaneState(Pane(kind), s);
    // With all 40 rows in view, a Select All that took just the visible rows would pass too.
    ASSERT_LT(s.visibleRows, kRows) << "some rows lie out of view";
  }
};

TEST_F(PanesSelectAll, DeleteAfterSelectAllEmptiesTheWholeDay) {
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    WriteRows(kind);
    ASSERT_TRUE(MakeCalendar());
    ASSERT_EQ(FilledRows(kind), kRows);
    SelectAllIn(kind);
    hv::test::Key(EditorOf(kind), Qt::Key_Delete);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(FilledRows(kind), 0);
    // Each kind needs a calendar made after its rows were written, so the windows go at the end of
    // every pass. Clearing the handle keeps the next pass from starting with a destroyed window.
    DestroyCalendarWindows();
    calendar_ = nullptr;
  }
}

TEST_F(PanesSelectAll, CutAfterSelectAllTakesEveryRowToTheClipboard) {
  WriteRows(store::kDayListKind);
  ASSERT_TRUE(MakeCalendar());
  SelectAllIn(store::kDayListKind);
  EXPECT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdCutRows, 0), 1);
  EXPECT_EQ(FilledRows(store::kDayListKind), 0);
  // The count is 96 and not 40, because the empty slots 40-95 are part of the selected day as
  // well.
  EXPECT_EQ(CalendarClipRecord().count, 96) << "the whole day went to the clipboard";
}

TEST_F(PanesSelectAll, MoveAfterSelectAllTakesEveryOpenCallToTheOtherDay) {
  WriteRows(store::kCallsKind);
  ASSERT_TRUE(MakeCalendar());
  SelectAllIn(store::kCallsKind);
  // A day is 86400 seconds, so this is the same time tomorrow; the command takes it as its lParam.
  const TimeValue tomorrow = now_ + 86400;
  SendMessageA(Pane(store::kCallsKind), WM_COMMAND, kCmdMoveRows, tomorrow);
  EXPECT_EQ(FilledRows(store::kCallsKind), 0);
  store::DayBlocks moved;
  // The pane still shows today, so the moved calls are read from the store under tomorrow's date.
  store::ReadDayRecord(base_, tomorrow, moved, store::kCallsKind, true, true);
  EXPECT_EQ(FilledRowsOf(store::kCallsKind, moved), kRows);
}

}  // namespace
