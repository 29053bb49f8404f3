// The companion container with the real list panes: the book list pane, the column button's
// name and the column lists that follow the day list's choice.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/PaneContainer.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/BookListPane.h"
#include "frame/FrameState.h"
#include "frame/ViewIds.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/ToDoPane.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"
#include "store/CalItem.h"

namespace {

std::vector<UINT> g_mainCommands;
WNDPROC g_mainProc = nullptr;
// Notes the command number and passes every message on to the saved procedure, so the main window
// goes on working while it is being watched. It relies on g_mainProc having been filled in when
// the procedure was replaced.
LRESULT CALLBACK RecordMainCommands(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_COMMAND) g_mainCommands.push_back(LOWORD(wp));
  return CallWindowProcA(g_mainProc, w, m, wp, lp);
}

class PanesCompanionContainer : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
    card::RegisterBookListClass(nullptr);
  }
  void TearDown() override {
    // The frame state outlives the test, so the view and the book handles are cleared before the
    // windows behind them are destroyed.
    frame::Frame().currentView = 0;
    frame::Frame().cardBook = frame::Frame().notesBook = nullptr;
    // The containers go before the books, their parents: destroying a book first would take its
    // container along and leave a dead handle in the list. The handles are still null in a test
    // that never calls MakeBooks.
    for (HWND w : {cardContainer_, notesContainer_, cardBook_, notesBook_})
      if (w) DestroyWindow(w);
    CalendarTest::TearDown();
  }
  // The flags go to both containers alike. The tests that show the book list pane pass 0x1F, the
  // others 0xF.
  void MakeBooks(DWORD flags) {
    cardBook_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 420, 300, main_, nullptr, nullptr, nullptr);
    notesBook_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 420, 300, main_, nullptr, nullptr, nullptr);
    frame::Frame().cardBook = cardBook_;
    frame::Frame().notesBook = notesBook_;
    cardContainer_ = CreatePaneContainer(cardBook_, flags, nullptr);
    notesContainer_ = CreatePaneContainer(notesBook_, flags, nullptr);
    ASSERT_TRUE(cardContainer_ && notesContainer_);
    MoveWindow(cardContainer_, 0, 0, 420, 280, TRUE);
    MoveWindow(notesContainer_, 0, 0, 420, 280, TRUE);
  }
  HWND cardBook_ = nullptr, notesBook_ = nullptr, cardContainer_ = nullptr, notesContainer_ = nullptr;
};

TEST_F(PanesCompanionContainer, TheBookListPaneIsMadeOnceAndShownBesideTheNotebookOnly) {
  ASSERT_TRUE(MakeCalendar());
  MakeBooks(0x1F);
  HWND book = PaneWindowOfKind(kCompanionBookList);
  ASSERT_NE(book, nullptr) << "made by the first container that asks for it";
  char name[32] = {};
  GetClassNameA(book, name, sizeof name);
  EXPECT_STREQ(name, "HvBookList");
  EXPECT_EQ(GetDlgCtrlID(book), 0x32e6);
  AttachPanesToHost(notesContainer_, notesBook_);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionBookList, 0);
  EXPECT_EQ(ContainerShowsPane(notesContainer_, kCompanionBookList), 1);
  EXPECT_TRUE(IsWindowVisible(book));
  RECT r{};
  GetClientRect(book, &r);
  // The container is 420 by 280, so a client area above 300 by 200 shows that the pane was laid
  // out to fill it and not merely made visible.
  EXPECT_GT(r.right, 300);
  EXPECT_GT(r.bottom, 200);
  // The card book's container offers no book list pane; the pane waits hidden there.
  AttachPanesToHost(cardContainer_, cardBook_);
  // The pane moves along with the others although it is not shown here, so its parent and its
  // visibility are checked separately.
  EXPECT_EQ(GetParent(book), cardContainer_);
  EXPECT_FALSE(IsWindowVisible(book));
  // Back in the day view it stays hidden.
  AttachPanesToHost(nullptr, calendar_);
  // A null container puts the panes back directly under the calendar window.
  EXPECT_FALSE(IsWindowVisible(book));
}

TEST_F(PanesCompanionContainer, TheColumnButtonNamesTheShownColumnAndTheListsFollowTheDayViewsChoice) {
  ASSERT_TRUE(MakeCalendar());
  MakeBooks(0xF);
  AttachPanesToHost(notesContainer_, notesBook_);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionDayList, 0);
  ASSERT_EQ(ContainerShowsPane(notesContainer_, kCompanionDayList), 1);
  HWND dayList = PaneWindowOfKind(kCompanionDayList);
  const int shown = static_cast<int>(SendMessageA(dayList, CalMsgShownColumn, 0, 0));
  ASSERT_GE(shown, store::kColumnCategory1);
  // For the day list, the text id of a column's name is the column number less 10.
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), shown - 10);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionToDo, 0);
  HWND todo = PaneWindowOfKind(kCompanionToDo);
  // The to-do commands have no such fixed distance to their names: 13147 gives 13049, which is 98
  // less, and 13141 gives 13040, which is 101 less.
  SendMessageA(todo, WM_COMMAND, 13147, 0);  // the to-do list shows its text column
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), 13049);
  SendMessageA(todo, WM_COMMAND, 13141, 0);
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), 13040);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionCalls, 0);
  // With the calls shown there is no column to name, and the answer is -1.
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), -1);
  // The day list chosen again, and its column changed in the day view: the notebook's column
  // list follows; the card book's, showing the to-do list, keeps its choice.
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionDayList, 0);
  SendMessageA(cardContainer_, WM_COMMAND, kCompanionToDo, 0);
  HWND cardList = ContainerColumnListWindow(cardContainer_);
  // Remembered before the change, because the check below is that this choice stays as it was,
  // whatever it is.
  const LRESULT cardBefore = SendMessageA(cardList, CB_GETCURSEL, 0, 0);
  // The change has to count as made in the day view; the teardown sets the view back to 0.
  frame::Frame().currentView = frame::kDayView;
  SyncDayListColumnChoice(dayList, 1);
  EXPECT_EQ(SendMessageA(ContainerColumnListWindow(notesContainer_), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(cardList, CB_GETCURSEL, 0, 0), cardBefore);
  // A choice made in the notebook's own day list leaves its own list alone.
  SendMessageA(ContainerColumnListWindow(notesContainer_), CB_SETCURSEL, 3, 0);
  SyncDayListColumnChoice(notesContainer_, 0);  // a window whose parent is the notebook
  EXPECT_EQ(SendMessageA(ContainerColumnListWindow(notesContainer_), CB_GETCURSEL, 0, 0), 3);
}

TEST_F(PanesCompanionContainer, TheColumnDropDownSitsInTheTitleBandOverTheLastColumnAndOnlyThere) {
  ASSERT_TRUE(MakeCalendar());
  HWND dayList = PaneWindowOfKind(kCompanionDayList);
  ASSERT_NE(dayList, nullptr);
  RECT client{};
  GetClientRect(dayList, &client);
  // Sends the size the pane already has, which makes it lay out its drop-down without a real
  // change of size.
  SendMessageA(dayList, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
  HWND combo = reinterpret_cast<HWND>(PaneGetValue(dayList, kSelColumnList));
  ASSERT_TRUE(combo && IsWindow(combo));
  const cal::PaneGrid grid = PaneGridOf(dayList);
  ASSERT_FALSE(grid.columns.empty());
  RECT r{};
  GetWindowRect(combo, &r);
  // A null source window means screen coordinates. The rectangle is mapped as two points, its top
  // left and bottom right corners.
  MapWindowPoints(nullptr, dayList, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_TRUE(IsWindowVisible(combo));
  EXPECT_EQ(r.left, grid.columns.back().left);
  EXPECT_EQ(r.right, client.right);
  // The title band is one row height plus 5 and ends where the rows begin; the drop-down starts
  // one pixel inside it. With a row height of 20 and rows starting at 25, the band starts at 0 and
  // the drop-down at 1.
  EXPECT_EQ(r.top, grid.rowsTop - (CalendarRowHeight() + 5) + 1);
  EXPECT_LE(r.bottom, grid.rowsTop) << "closed, inside the title band";
  // Beside a book the pane has no title band: the drop-down goes out of sight.
  MakeBooks(0xF);
  AttachPanesToHost(notesContainer_, notesBook_);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionDayList, 0);
  GetWindowRect(combo, &r);
  // Out of sight here means a width of zero, so the rectangle is measured instead of asking
  // whether the window is visible.
  EXPECT_EQ(r.right - r.left, 0);
}

TEST_F(PanesCompanionContainer, ADayListMadeWithStyleOneKeepsAHiddenDatePickerOfItsOwn) {
  ASSERT_TRUE(MakeCalendar());
  char name[64] = {};
  // The class name is taken from the calendar's own day list, so the second window is of the same
  // class and differs in its style.
  GetClassNameA(PaneWindowOfKind(kCompanionDayList), name, sizeof name);
  HWND plain = PaneWindowOfKind(kCompanionDayList);
  EXPECT_EQ(PaneGetValue(plain, kSelDatePicker), 0) << "the calendar's own day list has none";
  HWND withPicker = CreateWindowExA(0, name, "", WS_CHILD | kDayListWithDatePicker, 0, 0, 300, 200, main_,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(0x7001)), nullptr, nullptr);
  ASSERT_NE(withPicker, nullptr);
  HWND picker = reinterpret_cast<HWND>(PaneGetValue(withPicker, kSelDatePicker));
  ASSERT_TRUE(picker && IsWindow(picker));
  char pickerClass[64] = {};
  GetClassNameA(picker, pickerClass, sizeof pickerClass);
  EXPECT_STREQ(pickerClass, "HvDatePicker");
  EXPECT_EQ(GetDlgCtrlID(picker), kDatePickerId);
  EXPECT_FALSE(IsWindowVisible(picker));
  EXPECT_NE(GetWindowLongPtrA(picker, GWL_STYLE) & WS_TABSTOP, 0);
  // The fixture does not keep this window, so the test destroys it; its child, the picker, goes
  // with it.
  DestroyWindow(withPicker);
}

TEST_F(PanesCompanionContainer, TheCardFileButtonOfTheBookListPaneOffersTheCardFilesOfTheSet) {
  ASSERT_TRUE(MakeCalendar());
  MakeBooks(0x1F);
  // The set is shared by the whole program, so its records are cleared again at the end of the
  // test.
  card::CardfileSet& set = card::TheCardfileSet();
  set.records.resize(2);
  set.records[0].path = folder_ + "/Friends.hcf";
  set.records[1].path = folder_ + "/Work.hcf";
  HMENU probe = CreatePopupMenu();
  EXPECT_EQ(AppendCardfileMenuItems(probe), 2);
  char text[64] = {};
  // The second record's item has the id 2551, and its label is the file name without the folder.
  GetMenuStringA(probe, 2551, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Work.hcf");
  DestroyMenu(probe);
  AttachPanesToHost(notesContainer_, notesBook_);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionBookList, 0);
  g_mainCommands.clear();
  // The call returns the procedure it replaces. That is kept both for passing messages on and for
  // putting it back after the click.
  g_mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordMainCommands)));
  RECT c{};
  GetClientRect(notesContainer_, &c);
  // The narrow column rectangle at the strip's right end.
  const LPARAM at = MAKELPARAM(c.right - kContainerInset - 10, c.bottom - kContainerInset - 8);
  // The choice is scripted before the click, because the menu opens and wants its answer while the
  // click is being handled.
  hv::test::ScriptPopupMenu(2551);
  SendMessageA(notesContainer_, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(notesContainer_, WM_LBUTTONUP, 0, at);
  hv::test::PumpUntilIdle();
  SetWindowLongPtrA(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
  // Comparing the whole vector also shows that no other command reached the main window during the
  // click.
  EXPECT_EQ(g_mainCommands, std::vector<UINT>{2551}) << "the main window switches to the second card file";
  set.records.clear();
}

TEST_F(PanesCompanionContainer, AColumnChosenByNameIsTheColumnThatNameStandsFor) {
  ASSERT_TRUE(MakeCalendar());
  HWND dayList = PaneWindowOfKind(kCompanionDayList);
  HWND combo = reinterpret_cast<HWND>(PaneGetValue(dayList, kSelColumnList));
  ASSERT_TRUE(combo && IsWindow(combo));
  // The names sort differently from the columns: each one still chooses its own column.
  const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  ASSERT_EQ(count, 5);
  for (LRESULT i = 0; i < count; ++i) {
    char text[64] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would cause is
    // sent by hand next, with the control's id in the low word.
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessageA(dayList, WM_COMMAND, MAKEWPARAM(0x32e4, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    const int shown = static_cast<int>(SendMessageA(dayList, CalMsgShownColumn, 0, 0));
    // Goes from the shown column back to its name by the same distance of 10 and compares it with
    // the entry chosen, so a list position mistaken for a column number would fail here.
    EXPECT_EQ(cal::CalendarText(static_cast<UINT>(shown - 10)), text) << i;
  }
}

}  // namespace
