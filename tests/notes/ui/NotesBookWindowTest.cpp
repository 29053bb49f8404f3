// The notebook as the notepad kind of the books' one window class: made with the notepad and
// look-up bits, plugged into the card book's lists while it exists, laid out by the books' rule
// from its stored list share, and its divider dragged as the card book's is.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/BookKinds.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "frame/shared/ui/BookTabs.h"
#include "frame/shared/ui/TabStripDrawing.h"
#include "notes/ui/NoteSearchDialog.h"

namespace {

using namespace notes;

class NotesBookWindow : public NotesViewTest {
 protected:
  RECT ChildRect(HWND child) {
    RECT rc{};
    GetWindowRect(child, &rc);
    MapWindowPoints(nullptr, book_, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
};

TEST_F(NotesBookWindow, TheNotebookIsTheNotepadKindOfTheBookClassAndLendsItsHitsWhileItExists) {
  char name[64] = {};
  GetClassNameA(book_, name, sizeof name);
  EXPECT_EQ(card::CardString(card::kStrBookClass), name);
  EXPECT_EQ(GetDlgCtrlID(book_), 1200);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(book_, GWL_STYLE));
  EXPECT_EQ(style & (card::kBookKindNotepad | card::kBookLookupCombo | card::kBookKindCard),
            card::kBookKindNotepad | card::kBookLookupCombo);
  EXPECT_EQ(card::BookTabKindBits(book_), 4);
  EXPECT_NE(card::NoteBookProcedureOf(book_), nullptr);

  AddNote("Apples", "red");
  AddNote("Pears", "green");
  TheNoteSearch().hits.hits = {1, 0};
  EXPECT_EQ(card::NotesHooks().hitCount(), 2);
  EXPECT_EQ(card::NotesHooks().noteSubject(card::NotesHooks().hitNote(0)), "Pears");
  Stop();
  // Without the notebook the card book's lists find nothing and no page takes cards.
  EXPECT_EQ(card::NotesHooks().hitCount(), 0);
  EXPECT_EQ(card::NotesHooks().dropCardsOnNotePage(POINT{10, 10}, false), 0);
  Start();
}

TEST_F(NotesBookWindow, TheListTakesItsStoredShareOfTheWidthAndTheDividerMovesIt) {
  RECT client{};
  GetClientRect(book_, &client);
  for (int share : {25, 50}) {
    SetNotesBookShares(share, 99);
    hv::test::PumpUntilIdle();
    const RECT list = ChildRect(V().list), page = ChildRect(V().pageWindow);
    const int basis = client.right - card::kBookMargin;
    EXPECT_EQ(list.right - list.left, basis * share / 100) << share;
    EXPECT_EQ(page.left, list.left + basis * share / 100 + 9) << share;  // the books' gap
    EXPECT_EQ(NotesBookIndexPercent(), share);
  }
  // Dragged in the gap and released far left: held 80 pixels from the list's left edge.
  const RECT list = ChildRect(V().list), page = ChildRect(V().pageWindow);
  const int y = (page.top + list.bottom) / 2, gap = (list.right + page.left) / 2;
  SendMessageA(book_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(gap, y));
  SendMessageA(book_, WM_LBUTTONUP, 0, MAKELPARAM(5, y));
  const int expected = card::IndexPercentAt(list.left + card::kMinimumIndexWidth, list.left, client.right, false, 0,
                                            card::kBookMargin);
  EXPECT_EQ(NotesBookIndexPercent(), expected);
  EXPECT_LT(ChildRect(V().list).right - ChildRect(V().list).left, list.right - list.left);
  // A press beside the gap is no drag.
  SendMessageA(book_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ChildRect(V().pageWindow).left + 30, y));
  SendMessageA(book_, WM_LBUTTONUP, 0, MAKELPARAM(client.right - 10, y));
  EXPECT_EQ(NotesBookIndexPercent(), expected);
}

}  // namespace

// More folders than the tab row holds: the row shows a range of folder tabs with two arrows that
// scroll it a tab at a time (the left button and the right one alike) and beep at its ends; a
// folder switched to while hidden has its tab scrolled into view.
TEST_F(NotesBookWindow, ManyFoldersShowArrowsThatScrollTheTabRow) {
  for (int i = 1; i <= 14; ++i)
    B().set.folders.push_back(MakeFolderEntry("Folder number " + std::to_string(i), 0, 0, kDefaultFolderFlags, i));
  RebuildFolderTabs();
  hv::test::PumpUntilIdle();
  const frame::TabStrip* strip = frame::BookTabStrip(book_);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->own.tabs.size(), 15u);
  ASSERT_EQ(strip->own.firstVisible, 0);
  ASSERT_LT(strip->own.lastVisible, 14) << "the row cannot hold fifteen tabs";
  const int shown = strip->own.lastVisible + 1;
  RECT row{};
  GetClientRect(V().tabs, &row);
  const frame::TabEntry lastShown = strip->own.tabs[static_cast<std::size_t>(strip->own.lastVisible)];
  EXPECT_LE(lastShown.x + lastShown.width + 4 + frame::kTabArrowsWidth, row.right);

  RedrawWindow(V().tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  hv::test::PumpUntilIdle();
  const QImage image = hv::test::GrabClient(V().tabs);
  hv::test::SavePng(hv::test::GrabWindow(book_), "notes_book_many_tabs.png");
  const RECT right = frame::TabArrowBox(*strip, false), left = frame::TabArrowBox(*strip, true);
  auto rgb = [&](int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFFu; };
  auto sys = [](int index) {
    const COLORREF c = GetSysColor(index);
    return (static_cast<unsigned>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
  };
  EXPECT_EQ(rgb(right.left, right.top + 5), sys(COLOR_BTNSHADOW));
  EXPECT_EQ(rgb((right.left + right.right) / 2, (right.top + right.bottom) / 2), sys(COLOR_BTNTEXT)) << "can scroll right";
  EXPECT_EQ(rgb((left.left + left.right) / 2, (left.top + left.bottom) / 2), sys(COLOR_BTNSHADOW)) << "cannot scroll left";

  const RECT arrows = frame::TabArrowRect(*strip);
  const QPoint rightHalf(arrows.right - 5, arrows.top + 8);
  hv::test::Click(V().tabs, rightHalf);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(strip->own.firstVisible, 1);
  hv::test::Click(V().tabs, QPoint(frame::TabArrowRect(*strip).right - 5, rightHalf.y()), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(strip->own.firstVisible, 2);
  EXPECT_EQ(strip->own.lastVisible - strip->own.firstVisible + 1, shown);
  EXPECT_EQ(B().currentFolder, 0) << "scrolling switches no folder";
  EXPECT_EQ(FolderTabRect(0).right, 0) << "the first folder's tab is scrolled out";
  const int beeps = hv::test::BeepCount();
  while (strip->own.firstVisible > 0) {
    hv::test::Click(V().tabs, QPoint(frame::TabArrowRect(*strip).left + 5, rightHalf.y()));
    hv::test::PumpUntilIdle();
  }
  hv::test::Click(V().tabs, QPoint(frame::TabArrowRect(*strip).left + 5, rightHalf.y()));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount() - beeps, 1) << "at the start the left arrow beeps";

  ASSERT_EQ(NotepadCommand(4107, 14), 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(strip->own.selected, 14);
  EXPECT_EQ(strip->own.lastVisible, 14) << "the folder's tab is scrolled into view";
  const RECT tab = FolderTabRect(14);
  EXPECT_GT(tab.right, tab.left);
}
