// The notebook as the notepad kind of the books' one window class: made with the notepad and
// look-up bits, plugged into the card book's lists while it exists, laid out by the books' rule
// from its stored list share, and its divider dragged as the card book's is.
#include "tests/notes/ui/NotesViewTestSupport.h"

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/BookKinds.h"
#include "cardfile/ui/BookNotesHooks.h"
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
