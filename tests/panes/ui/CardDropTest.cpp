// A card dropped from the card book on the calls, day-list and to-do panes (command 9999): its
// text goes into the row under the point, and the row takes the pane's flags for new entries.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/rules/CalendarDates.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/CardDrops.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/ToDoPane.h"
#include "platform/win/TestSupport.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <string>

namespace {

// Sends the drop command straight to a list pane and checks the row, the column, the editor text
// and the committed records. The dropped text comes from a callback that returns the fixture's
// string, so a test changes or empties that string to change what is being dragged. Points are
// given in the coordinates of the pane's parent, and each pane is first sized to ten rows so that
// the row under a point is known.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class PanesCardDrop : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
    // The callback captures the fixture, so TearDown must put an empty source back before the
    // fixture is destroyed.
    SetCardDropTextSource([this] { return dragged_; });
  }
  void TearDown() override {
    SetCardDropTextSource({});
    CalendarTest::TearDown();
  }
  // The pane shown with 10 rows; the point of a visible row's text cell in the parent's client
  // coordinates, as the container hands it on.
  HWND Shown(int kind) {
    HWND pane = Pane(kind);
    ShowWindow(pane, SW_SHOW);
    const int top = static_cast<int>(PaneGetValue(pane, kSelRowsTop));
    // The height is the top of the rows plus ten row heights, so rows 0 to 9 fit exactly. Panes
    // shown one after another overlap at 0,0, which does no harm because the tests send the
    // command to the pane itself.
    MoveWindow(pane, 0, 0, 420, top + 10 * CalendarRowHeight(), TRUE);
    hv::test::PumpUntilIdle();
    return pane;
  }
  static LPARAM PointOfRow(HWND pane, int row) {
    const int top = static_cast<int>(PaneGetValue(pane, kSelRowsTop));
    POINT p{200, top + row * CalendarRowHeight() + CalendarRowHeight() / 2};
    MapClientPoint(pane, GetParent(pane), &p);
    return MAKELPARAM(p.x, p.y);
  }
  static std::string EditorText(HWND pane) {
    char text[300] = {0};
    GetWindowTextA(reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor)), text, sizeof text);
    return text;
  }
  std::string dragged_ = "Ann Smith";
};

TEST_F(PanesCardDrop, TheCardTextGoesIntoTheRowUnderThePointOfEachListPane) {
  ASSERT_TRUE(MakeCalendar());
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    HWND pane = Shown(kind);
    ASSERT_TRUE(pane);
    SendMessageA(pane, WM_COMMAND, kCmdDropCardText, PointOfRow(pane, 2));
    // The value packs the current row in its low word and the column in its high word.
    EXPECT_EQ(LOWORD(PaneGetValue(pane, kSelCurrent)), 2) << "the editor went to the row";
    EXPECT_EQ(HIWORD(PaneGetValue(pane, kSelCurrent)), 2) << "and to its text column";
    EXPECT_EQ(EditorText(pane), "Ann Smith");
    // The records read after the loop hold the text only once the row is committed; until then it
    // is just in the editor.
    ASSERT_EQ(SendMessageA(pane, CalMsgCommitRow, 2, 0), 1);
  }
  store::CallSlotRecord call;
  // Visible row 2 is taken to be slot 2 here and in the two reads that follow.
  store::ReadSlotRecord(call, 2, CallPaneDay(), kAll);
  EXPECT_EQ(call.text1, "Ann Smith");
  store::CalItem item;
  store::GetCalItem(item, 2, DayListPaneDay(), kAll);
  EXPECT_EQ(item.text1, "Ann Smith");
  // CompareDates gives 0 for the same day. The two dates have different sources: the first follows
  // the day the calendar shows, the second the test's present time.
  EXPECT_EQ(cal::CompareDates(store::ItemFirstDate(item), Cal().currentDate), 0) << "a new item is dated the shown day";
  EXPECT_EQ(cal::CompareDates(store::ItemSecondDate(item), now_), 0) << "and stamped today";
  store::GetCalItem(item, 2, ToDoPaneLists()[0], kAll);
  EXPECT_EQ(item.text1, "Ann Smith");
}

TEST_F(PanesCardDrop, ADropOnTheEditedRowInsertsTheTextAtTheCaret) {
  ASSERT_TRUE(MakeCalendar());
  HWND todo = Shown(store::kToDoKind);
  SendMessageA(todo, WM_COMMAND, kCmdDropCardText, PointOfRow(todo, 1));
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(todo, kSelEditor));
  // Moves the caret to the start, so the second text must land in front: "Call " + "Ann Smith".
  // With the caret at the end the result would be "Ann SmithCall ".
  SendMessageA(editor, EM_SETSEL, 0, 0);
  dragged_ = "Call ";
  SendMessageA(todo, WM_COMMAND, kCmdDropCardText, PointOfRow(todo, 1));
  EXPECT_EQ(EditorText(todo), "Call Ann Smith");
}

TEST_F(PanesCardDrop, DropsOnNoRowOrWithoutACardChangeNothing) {
  ASSERT_TRUE(MakeCalendar());
  HWND list = Shown(store::kDayListKind);
  const LPARAM before = PaneGetValue(list, kSelCurrent);
  // 10000 is far below the ten rows and still fits the signed 16 bits that each coordinate has in
  // the lParam.
  POINT below{200, 10000};
  MapClientPoint(list, GetParent(list), &below);
  SendMessageA(list, WM_COMMAND, kCmdDropCardText, MAKELPARAM(below.x, below.y));
  EXPECT_EQ(PaneGetValue(list, kSelCurrent), before);
  EXPECT_EQ(EditorText(list), "");
  // Row 3 is a valid target this time, so only the empty text can be the reason that nothing
  // changes.
  dragged_.clear();  // nothing is being dragged
  SendMessageA(list, WM_COMMAND, kCmdDropCardText, PointOfRow(list, 3));
  EXPECT_EQ(PaneGetValue(list, kSelCurrent), before);
  EXPECT_EQ(EditorText(list), "");
}

}  // namespace
