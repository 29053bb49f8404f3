// The in-place editor's keys and protected head, and dropping dragged rows between panes.
#include "CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarSettings.h"
#include "platform/win/TestSupport.h"
#include "calendar/rules/CalendarText.h"

namespace caltest {
namespace {

// Sends keys straight to the editor of the calls pane and checks the pane's values, the beeps and
// the recorded commits.
class CalendarEditor : public CalendarTest {
 protected:
  // The calls pane with 30 rows, 10 of them visible from row `first`, the editor on `row`.
  HWND Rows(int first, int row) {
    HWND pane = Pane(13002);
    PaneSetValue(pane, 30, kSelRowCount);
    // The low word is the number of visible rows, the high word the number of columns.
    PaneSetValue(pane, MAKELONG(10, 2), kSelRowsAndColumns);
    PaneSetValue(pane, first, kSelFirstVisible);
    // The row counts from the first visible one, so Rows(20, 9) puts the editor on absolute row
    // 29. Column 1 is the wide text column.
    PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(row), 1));
    Calls().clear();
    return reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor));
  }
  // A sent WM_KEYDOWN carries no modifier state, so Shift and Ctrl are set in the thread's
  // keyboard table, where the high bit 0x80 marks a key as down.
  void Hold(int vk, bool down) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  // The keyboard table outlives the test, and a failed ASSERT skips any release in the test body.
  // Releasing here keeps a held key from leaking into the next test.
  void TearDown() override {
    Hold(VK_SHIFT, false);
    Hold(VK_CONTROL, false);
    CalendarTest::TearDown();
  }
};

// The key must be refused before the row is committed: a beep alone would not show that, hence the
// check for no commit.
TEST_F(CalendarEditor, UpOnTheFirstRowBeepsWithoutACommit) {
  ASSERT_TRUE(MakeCalendar());
  HWND editor = Rows(0, 0);
  const int beeps = hv::test::BeepCount();
  SendMessageA(editor, WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_TRUE(CallNames({CalMsgCommitRow}, {}).empty());
}

TEST_F(CalendarEditor, PageDownMovesAPageAndScrollsThenBeepsOnTheLastRow) {
  ASSERT_TRUE(MakeCalendar());
  HWND pane = Pane(13002);
  HWND editor = Rows(0, 9);
  SendMessageA(editor, WM_KEYDOWN, VK_NEXT, 0);
  // The row being left is committed before the new one is opened for editing.
  EXPECT_EQ(CallNames({CalMsgCommitRow, CalMsgEditRow}, {}), (std::vector<std::string>{"13002 1427", "13002 1428"}));
  EXPECT_EQ(PaneGetValue(pane, kSelFirstVisible), 10);
  // The current row is stored relative to the top of the view and is signed, so the absolute row
  // is the sum: 9 on a view starting at 10 is 19, one page of ten below the old row 9.
  EXPECT_EQ(static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent))) + PaneGetValue(pane, kSelFirstVisible), 19);
  editor = Rows(20, 9);  // absolute row 29, the last
  const int beeps = hv::test::BeepCount();
  SendMessageA(editor, WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_TRUE(CallNames({CalMsgCommitRow}, {}).empty());
}

TEST_F(CalendarEditor, ShiftDownSelectsHalfOpenRows) {
  ASSERT_TRUE(MakeCalendar());
  HWND pane = Pane(13002);
  HWND editor = Rows(0, 5);
  Hold(VK_SHIFT, true);
  SendMessageA(editor, WM_KEYDOWN, VK_DOWN, 0);
  // A reference to the live selection, so the checks after the second key see the new values
  // without fetching it again.
  const PaneSelection& s = CurrentPaneSelection();
  EXPECT_EQ(s.pane, pane);
  EXPECT_EQ(s.anchor, 5);
  EXPECT_EQ(s.movingEnd, 6);
  // The end is exclusive: 5 to 6 is row 5 alone, and the second key makes it 5 to 7, rows 5 and 6.
  EXPECT_EQ(NormalizedSelection(s), MAKELONG(5, 6));
  SendMessageA(editor, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(NormalizedSelection(s), MAKELONG(5, 7));
}

TEST_F(CalendarEditor, TheHeadStaysOutOfReachAndSurvivesTheKeys) {
  ASSERT_TRUE(MakeCalendar());
  HWND editor = Rows(0, 0);
  // Three glyphs, the head's end and a word, as they are stored.
  const std::string head = "\x82\x83\x84\x89";
  SetWindowTextA(editor, (head + "Lunch").c_str());
  // Three glyph bytes and the end byte make 4, which is also the lowest caret position allowed
  // below.
  EXPECT_EQ(ProtectedPrefixLength(editor), 4);
  SendMessageA(editor, WM_SETFOCUS, 0, 0);
  DWORD a = 0, b = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 4u) << "the caret stands after the head";
  const int beeps = hv::test::BeepCount();
  // The caret stands at 4, so Backspace would delete the last byte of the head. The beep and the
  // unchanged text together show that the key was swallowed.
  SendMessageA(editor, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1) << "Backspace into the head beeps";
  char text[64];
  GetWindowTextA(editor, text, sizeof text);
  EXPECT_EQ(std::string(text), head + "Lunch");
  // Ctrl+Insert and Shift+Insert do nothing in the editor.
  Hold(VK_CONTROL, true);
  EXPECT_EQ(SendMessageA(editor, WM_KEYDOWN, VK_INSERT, 0), 0);
  Hold(VK_CONTROL, false);
  GetWindowTextA(editor, text, sizeof text);
  EXPECT_EQ(std::string(text), head + "Lunch");
}

TEST_F(CalendarEditor, CtrlHomeAndCtrlEndGoToTheFirstAndLastRows) {
  ASSERT_TRUE(MakeCalendar());
  HWND pane = Pane(13002);
  HWND editor = Rows(5, 3);
  Hold(VK_CONTROL, true);
  SendMessageA(editor, WM_KEYDOWN, VK_END, 0);
  // With 30 rows and 10 visible, the last page starts at 20, and row 29 is the ninth below its
  // top.
  EXPECT_EQ(PaneGetValue(pane, kSelFirstVisible), 20);
  EXPECT_EQ(LOWORD(PaneGetValue(pane, kSelCurrent)), 9);
  SendMessageA(editor, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(PaneGetValue(pane, kSelFirstVisible), 0);
  EXPECT_EQ(LOWORD(PaneGetValue(pane, kSelCurrent)), 0);
  // Each jump gives one commit and one edit, so two jumps leave two pairs.
  EXPECT_EQ(CallNames({CalMsgCommitRow, CalMsgEditRow}, {}),
            (std::vector<std::string>{"13002 1427", "13002 1428", "13002 1427", "13002 1428"}));
  const int beeps = hv::test::BeepCount();
  SendMessageA(editor, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1) << "already on the first row";
}

TEST_F(CalendarEditor, AKeyOnAPaneWithoutItsEditorCentresTheCurrentRow) {
  ASSERT_TRUE(MakeCalendar());
  HWND pane = Pane(13002);
  HWND editor = Rows(0, 0);
  PaneSetValue(pane, 20, kSelRowCount);
  PaneSetValue(pane, MAKELONG(17, 1), kSelCurrent);  // row 17, out of view: the editor hides
  PanePlaceEditor(pane, 0);
  ASSERT_FALSE(IsWindowVisible(editor));
  PaneForwardKey(pane, VK_DOWN, 0);
  // Half a page above row 17 would be row 12, but with 20 rows the last full page starts at 10.
  // The view stops there, and row 17 becomes 7 in it. The Down key only brings the row into view;
  // it does not move on to row 18.
  EXPECT_EQ(PaneGetValue(pane, kSelFirstVisible), 10);
  EXPECT_EQ(LOWORD(PaneGetValue(pane, kSelCurrent)), 7);
  PaneScrollPageUp(pane);
  PaneSetValue(pane, 4, kSelFirstVisible);
  PaneSetValue(pane, MAKELONG(2, 1), kSelCurrent);
  // The current row is absolute row 6, from 4 plus 2. Only four rows lie above the view, so paging
  // up stops at 0 and the relative row grows from 2 to 6.
  PaneScrollPageUp(pane);
  EXPECT_EQ(PaneGetValue(pane, kSelFirstVisible), 0);
  EXPECT_EQ(LOWORD(PaneGetValue(pane, kSelCurrent)), 6) << "the current row keeps its absolute row";
}

// Typing can be undone only while a pane editor has the focus, so with the focus on the main
// window the item is greyed and 0 comes back. Cut rows need no focus: the same call then enables
// the item and returns the state word.
TEST_F(CalendarEditor, UndoIsLabelledByThePaneUndoState) {
  ASSERT_TRUE(MakeCalendar());
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 2101, "Undo");
  Cal().viewWord = 0x1300;
  Cal().paneUndoState = 0x1000;  // typing, but no pane editor has the focus
  SetFocus(main_);
  EXPECT_EQ(UpdateUndoMenuItem(menu), 0u);
  char text[64] = {};
  GetMenuStringA(menu, 2101, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), cal::CalendarText(RID_STRING(13017)));
  EXPECT_NE(GetMenuState(menu, 2101, MF_BYCOMMAND) & MF_GRAYED, 0u);
  Cal().paneUndoState = 0x7000;  // rows cut
  EXPECT_EQ(UpdateUndoMenuItem(menu), 0x7000u);
  GetMenuStringA(menu, 2101, text, sizeof text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), cal::CalendarText(RID_STRING(13014)));
  EXPECT_EQ(GetMenuState(menu, 2101, MF_BYCOMMAND) & MF_GRAYED, 0u);
  DestroyMenu(menu);
}

// Drops are aimed by coordinates, so the panes are put at known places that do not overlap.
class CalendarDrop : public CalendarTest {
 protected:
  // The to-do pane and the calls pane side by side, large enough for their rows.
  void Place() {
    // The day list and the schedule shrink to nothing, so that neither can lie under a drop point.
    MoveWindow(Pane(13003), 0, 0, 0, 0, TRUE);
    MoveWindow(Pane(13001), 0, 0, 0, 0, TRUE);
    MoveWindow(Pane(13004), 20, 140, 300, 400, TRUE);
    MoveWindow(Pane(13002), 400, 140, 300, 400, TRUE);
    ShowWindow(Pane(13004), SW_SHOW);
    hv::test::PumpUntilIdle();
    Calls().clear();
  }
  // Gives a point over the target in the client coordinates of the pane the drag starts from,
  // which is what DropDraggedRows takes. It lies five pixels inside the row; a y of 0 or more
  // replaces the row's position.
  POINT RowPoint(HWND target, HWND from, int row, int y = -1) {
    POINT pt{60, y >= 0 ? y : static_cast<int>(PaneGetValue(target, kSelRowsTop)) + row * CalendarRowHeight() + 5};
    MapClientPoint(target, from, &pt);
    return pt;
  }
};

TEST_F(CalendarDrop, ToDoRowsDroppedLowerInTheirListLandAfterTheCut) {
  ASSERT_TRUE(MakeCalendar());
  Place();
  HWND todo = Pane(13004);
  // Set here and clear in the next test, to show that a drop leaves the option as it found it.
  SetPlannerOption(cal::kOptDropGuard, 1);
  CurrentPaneSelection() = PaneSelection{todo, 6, 3, 1};  // rows 3, 4 and 5
  const POINT at = RowPoint(todo, todo, 10);
  RECT frame{};
  EXPECT_EQ(DropDraggedRows(todo, at.x, at.y, &frame), 1);
  // Source and target are the same pane, so it is saved once. The accept question comes before the
  // cut, so a refusal can still leave the rows in place.
  EXPECT_EQ(CallNames({}, {kCmdSavePaneDay, kCmdAcceptDrop, kCmdCutForDrop, kCmdInsertDrop}),
            (std::vector<std::string>{"13004 cmd:13054", "13004 cmd:13067", "13004 cmd:13068", "13004 cmd:13069"}));
  ASSERT_FALSE(Calls().empty());
  EXPECT_EQ(Calls().back().lParam, 7) << "row 10 less the three rows cut above it";
  EXPECT_NE(TestPlannerOption(cal::kOptDropGuard), 0u) << "option 0x100 is set again";
}

TEST_F(CalendarDrop, CallsRowsDroppedOnTheToDoListGoThroughBothPanes) {
  ASSERT_TRUE(MakeCalendar());
  Place();
  HWND calls = Pane(13002), todo = Pane(13004);
  CurrentPaneSelection() = PaneSelection{calls, 2, 0, 1};
  const POINT at = RowPoint(todo, calls, 4);
  EXPECT_EQ(DropDraggedRows(calls, at.x, at.y, nullptr), 1);
  // Both panes are saved first, source before target. After that only the cut goes to the source;
  // the accept and the insert go to the target.
  EXPECT_EQ(CallNames({}, {kCmdSavePaneDay, kCmdAcceptDrop, kCmdCutForDrop, kCmdInsertDrop}),
            (std::vector<std::string>{"13002 cmd:13054", "13004 cmd:13054", "13004 cmd:13067", "13002 cmd:13068",
                                      "13004 cmd:13069"}));
  // On the calls pane itself nothing happens; on a title band nothing is cut.
  Calls().clear();
  CurrentPaneSelection() = PaneSelection{calls, 2, 0, 1};
  const POINT self = RowPoint(calls, calls, 6);
  EXPECT_EQ(DropDraggedRows(calls, self.x, self.y, nullptr), 0);
  EXPECT_TRUE(Calls().empty());
  Calls().clear();
  CurrentPaneSelection() = PaneSelection{todo, 2, 0, 1};
  // A y of 3 lies above the first row, which starts at the row height plus 5, so the point falls
  // on the title band.
  const POINT band = RowPoint(calls, todo, 0, 3);
  SetPlannerOption(cal::kOptDropGuard, 0);
  EXPECT_EQ(DropDraggedRows(todo, band.x, band.y, nullptr), 0);
  // Saves are left out of the filter: the check bars only the accept and the cut.
  EXPECT_TRUE(CallNames({}, {kCmdCutForDrop, kCmdAcceptDrop}).empty());
  EXPECT_EQ(TestPlannerOption(cal::kOptDropGuard), 0u) << "a clear option stays clear";
}

}  // namespace
}  // namespace caltest
