// The companion container with the real list panes: the book list pane, the column button's
// name and the column lists that follow the day list's choice.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneContainer.h"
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
    frame::Frame().currentView = 0;
    frame::Frame().cardBook = frame::Frame().notesBook = nullptr;
    for (HWND w : {cardContainer_, notesContainer_, cardBook_, notesBook_})
      if (w) DestroyWindow(w);
    CalendarTest::TearDown();
  }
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
  EXPECT_GT(r.right, 300);
  EXPECT_GT(r.bottom, 200);
  // The card book's container offers no book list pane; the pane waits hidden there.
  AttachPanesToHost(cardContainer_, cardBook_);
  EXPECT_EQ(GetParent(book), cardContainer_);
  EXPECT_FALSE(IsWindowVisible(book));
  // Back in the day view it stays hidden.
  AttachPanesToHost(nullptr, calendar_);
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
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), shown - 10);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionToDo, 0);
  HWND todo = PaneWindowOfKind(kCompanionToDo);
  SendMessageA(todo, WM_COMMAND, 13147, 0);  // the to-do list shows its text column
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), 13049);
  SendMessageA(todo, WM_COMMAND, 13141, 0);
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), 13040);
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionCalls, 0);
  EXPECT_EQ(ContainerColumnNameId(notesContainer_), -1);
  // The day list chosen again, and its column changed in the day view: the notebook's column
  // list follows; the card book's, showing the to-do list, keeps its choice.
  SendMessageA(notesContainer_, WM_COMMAND, kCompanionDayList, 0);
  SendMessageA(cardContainer_, WM_COMMAND, kCompanionToDo, 0);
  HWND cardList = ContainerColumnListWindow(cardContainer_);
  const LRESULT cardBefore = SendMessageA(cardList, CB_GETCURSEL, 0, 0);
  frame::Frame().currentView = frame::kDayView;
  SyncDayListColumnChoice(dayList, 1);
  EXPECT_EQ(SendMessageA(ContainerColumnListWindow(notesContainer_), CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessageA(cardList, CB_GETCURSEL, 0, 0), cardBefore);
  // A choice made in the notebook's own day list leaves its own list alone.
  SendMessageA(ContainerColumnListWindow(notesContainer_), CB_SETCURSEL, 3, 0);
  SyncDayListColumnChoice(notesContainer_, 0);  // a window whose parent is the notebook
  EXPECT_EQ(SendMessageA(ContainerColumnListWindow(notesContainer_), CB_GETCURSEL, 0, 0), 3);
}

}  // namespace
