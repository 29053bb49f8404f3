// A card dragged from the card list and dropped on the calendar's panes: the calendar window
// hands the point to the pane under it, which takes the card's index line.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneContainer.h"
#include "calendar/PaneServices.h"
#include "cardfile/CardCommit.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/CardListSelection.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarStart.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/win/TestSupport.h"
#include "store/CalItem.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

namespace {

// Builds a card book with one card and sends the calendar window the drop command at points inside
// its panes, checking where the card's index line ends up. The setup leaves "Adams" prepared as
// the drag text, so each test only has to make the calendar and drop. Results are read in two
// stages: first from the pane's editor, then, once the row is committed, from the day record the
// pane holds. The open card file is state shared by the program, so the teardown resets it.
class PanesCardDrag : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    StartCalendarServices();
    RegisterSchedulePaneKind();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    card::SetCardDataFolder(folder_ + "/");
    card::OpenCardfileState& st = card::OpenCardfile();
    st = card::OpenCardfileState{};
    ASSERT_EQ(card::NewCardBook(st, "Name\r\nPhone\r\n"), 1);
    st.SetIndexDefinition("Name");
    // The current entry is a copy of the first index entry, marked changed before the commit. The
    // edits put "Adams" on the first line, which the "Name" definition makes the index line, so
    // the phone number stays out of the drag text.
    st.currentCard = 0;
    st.currentEntry = st.index[0];
    st.currentEntry.flags |= card::kEntryChanged;
    ASSERT_EQ(card::CommitCurrentCard(st, card::CardEdits{"Adams\r\n555-0100\r\n", true, nullptr}), 1);
    ASSERT_EQ(card::PrepareDragText(card::kDragCurrentCard), 1);
    ASSERT_EQ(card::DraggedCardText(), "Adams");
  }
  void TearDown() override {
    card::OpenCardfile() = card::OpenCardfileState{};
    CalendarTest::TearDown();
  }
  // Drops the dragged card at a pane's client point through the calendar window.
  void DropOn(HWND pane, int x, int y) {
    // The drop command carries a point in the calendar window's client coordinates, so the pane's
    // point is mapped before it is packed into the lParam.
    POINT p{x, y};
    MapWindowPoints(pane, calendar_, &p, 1);
    SendMessageA(calendar_, WM_COMMAND, kContainerDropCard, MAKELPARAM(p.x, p.y));
    hv::test::PumpUntilIdle();
  }
  static std::string EditorText(HWND pane) {
    char text[600] = {};
    GetWindowTextA(reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor)), text, sizeof text);
    return text;
  }
  // Gives the vertical middle of a row, below a title band of one row height plus 5. With a row
  // height of 20, row 3 is at 25 + 60 + 10 = 95.
  static int ListRow(int visibleRow) {
    return CalendarRowHeight() + 5 + visibleRow * CalendarRowHeight() + CalendarRowHeight() / 2;
  }
};

TEST_F(PanesCardDrag, ACardDroppedOnTheDayListAndTheCallsGoesIntoTheRowUnderThePoint) {
  ASSERT_TRUE(MakeCalendar());
  for (int kind : {store::kDayListKind, store::kCallsKind}) {
    HWND pane = Pane(kind);
    ASSERT_TRUE(pane && IsWindowVisible(pane)) << kind;
    DropOn(pane, 80, ListRow(3));
    EXPECT_EQ(EditorText(pane), "Adams") << kind;
    // The low word is unsigned, so without the cast to short a row of -1 would show up as 65535.
    EXPECT_EQ(static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent))), 3) << kind;
    // Focus may rest on the pane itself or on a child such as its editor; both count as the pane
    // having it.
    EXPECT_TRUE(GetFocus() == pane || GetParent(GetFocus()) == pane) << kind;
  }
  // Committed, the day list holds the card's name as an item.
  HWND list = Pane(store::kDayListKind);
  ASSERT_EQ(SendMessageA(list, CalMsgCommitRow, LOWORD(PaneGetValue(list, kSelCurrent)), 0), 1);
  bool stored = false;
  // Searches all 96 slots, so the test does not depend on which slot the committed row was stored
  // in.
  for (int slot = 0; slot < 96 && !stored; ++slot) {
    store::CalItem item;
    store::GetCalItem(item, slot, DayListPaneDay(), store::kRecordWords | store::kRecordText1 | store::kRecordText2);
    stored = item.text1 == "Adams";
  }
  EXPECT_TRUE(stored);
  // Below the last row nothing happens.
  RECT rc{};
  GetClientRect(list, &rc);
  const std::string before = EditorText(list);
  // 40 pixels below the client area there is no row of the list, so the editor must keep its text.
  DropOn(list, 80, rc.bottom + 40);
  EXPECT_EQ(EditorText(list), before);
}

TEST_F(PanesCardDrag, ACardDroppedOnAFreeScheduleLineStartsAnEntryAndOnAnEntryGoesInAtTheCaret) {
  ASSERT_TRUE(MakeCalendar());
  HWND schedule = Pane(store::kScheduleKind);
  ASSERT_TRUE(schedule);
  SendMessageA(schedule, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
  hv::test::PumpUntilIdle();
  const int h = CalendarRowHeight();
  // The layout counts lines from the top of the day, while the drop needs a line on screen, so the
  // first visible line is subtracted. It is read after the scroll above, which may have changed
  // it.
  const int line = FindLineOfSlot(SchedulePaneLayout(), 38) - static_cast<int>(PaneGetValue(schedule, kSelFirstVisible));
  const int slot = 38;  // 9:30
  ASSERT_GE(slot, 0);
  const int y = static_cast<int>(PaneGetValue(schedule, kSelRowsTop)) + line * h + h / 2;
  DropOn(schedule, 200, y);
  std::string shown = EditorText(schedule);
  // Six is the time head's first byte plus the five letters of "Adams"; it also keeps the substr
  // start below from wrapping around.
  ASSERT_GE(shown.size(), 6u);
  // Plain char may be signed, in which case byte 0x88 would compare as a negative number without
  // the cast.
  EXPECT_EQ(static_cast<unsigned char>(shown[0]), 0x88) << "a new entry shows its time head";
  EXPECT_EQ(shown.substr(shown.size() - 5), "Adams");
  ASSERT_EQ(SendMessageA(schedule, CalMsgCommitRow, LOWORD(PaneGetValue(schedule, kSelCurrent)), 0), 1);
  store::DayBlocks day = SchedulePaneDay();
  ScheduleSlotEntries entries;
  ASSERT_GE(ReadScheduleSlot(entries, slot, day, kScheduleAllParts), 0);
  EXPECT_EQ(entries[0].text, "Adams");
  // Slots are quarter hours counted from midnight: 38 * 15 = 570 minutes, which is 9 * 60 + 30.
  EXPECT_EQ(StartHourOf(entries[0].time) * 60 + StartMinuteOf(entries[0].time), slot * 15) << "the line's time";
  // Dropped again on that entry being edited: the text goes in at the caret.
  DropOn(schedule, 200, y);
  shown = EditorText(schedule);
  // Searches within the text instead of comparing all of it, because the editor can also hold the
  // time head.
  EXPECT_NE(shown.find("AdamsAdams"), std::string::npos) << shown;
}

}  // namespace
