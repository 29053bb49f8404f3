/*
 * Turns mouse presses, moves and releases in the card list into selecting cards, going to a card
 * or dragging cards to another place. A press may start a drag, which captures the mouse. Moves
 * note whether the pointer has left the row, and the release decides between a click and a drop.
 * The selection and the drag state are shared by the whole program, and the card-name pane uses
 * the same drag state as the index list, so only one drag runs at a time. Actions on several cards
 * commit the current card first, so that its edits are stored.
 */
#include "cardfile/ui/CardListSelection.h"

#include <algorithm>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardMoveDelete.h"
#include "cardfile/ui/CardFrameDrops.h"
#include "cardfile/ui/CardfileTabs.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "platform/sys/ResourceIds.h"

namespace card {

namespace {

constexpr unsigned kMsgRemoveCard = RID_STRING(18);
constexpr unsigned kStrPaneContainerClass = RID_STRING(13518);
constexpr std::size_t kDragTextSize = 260;
constexpr int kOwnDropMargin = 10;

ListSelection g_selection;
ListDragState g_drag;
std::string g_dragText;

// Points above the list count as row 0. There is no lower limit, so callers must check the row
// against the page and the cards.
int RowOffsetAt(POINT p) { return std::max(0, static_cast<int>(p.y)) / IndexRowHeight(); }

void RepaintIndex() {
  if (HWND index = CardBookIndexList()) InvalidateRect(index, nullptr, TRUE);
}

// Leaves the drag state alone when there is nothing to drag, so a caller can test kDragActive
// afterwards. The band is the pressed row's strip in client coordinates. Setting the flags afresh
// also forgets that an earlier drag left its band, and the capture brings the release here even
// from outside the window.
void BeginListDrag(HWND list, int card, int offset, int kind) {
  const OpenCardfileState& st = OpenCardfile();
  if (kind == kDragCurrentCard && !st.hasCards) return;  // the empty placeholder card stays
  if (kind == kDragSelection && g_selection.Empty()) return;
  RECT rc{};
  GetClientRect(list, &rc);
  g_drag.row = card;
  g_drag.band = {rc.left, offset * IndexRowHeight(), rc.right, (offset + 1) * IndexRowHeight()};
  g_drag.flags = kDragActive | kind;
  SetCapture(list);
}

// Does not release the mouse capture. The release handlers do that before they call it.
void EndDrag() {
  g_drag.flags = 0;
  g_drag.row = -1;
}

// The selection part of a press or release; true when it took the event.
bool ListMouseSelect(bool press, WPARAM keys, int offset, HWND list) {
  OpenCardfileState& st = OpenCardfile();
  // A release concerns the selection only when a Ctrl press on a selected card was left undecided.
  if (!press && g_drag.pendingCtrl < 0) return false;
  const int card = std::max(0, st.firstVisibleRow) + offset;
  const int count = st.hasCards ? st.CardCount() : 0;
  const bool ctrl = keys & MK_CONTROL, shift = keys & MK_SHIFT;
  bool taken = false;
  if (ctrl || shift) {
    if (card >= count) {
      if (press) MessageBeep(0);
      return press;  // a press below the last card changes nothing
    }
    // Shift alone selects the cards between the current card and the clicked one.
    if (shift && !ctrl) {
      g_selection.SelectRange(card, st.currentCard);
      RepaintIndex();
      taken = true;
    } else if (g_selection.IsSelected(card) && press) {
      // Ctrl on a selected card may mean unselecting it or dragging the selection, so the press
      // only notes the card. A Ctrl release on the same card reaches Toggle below, and one on
      // another selected card is left to the drop code.
      g_drag.pendingCtrl = card;
      BeginListDrag(list, card, offset, kDragSelection);
      return CommitCurrentCard() != 0;
    } else if (g_selection.IsSelected(card) && card != g_drag.pendingCtrl) {
      g_drag.pendingCtrl = -1;
      return false;
    } else if (!g_selection.IsSelected(card) && offset >= IndexRowsPerPage()) {
      g_drag.pendingCtrl = -1;
      return false;
    } else {
      // Starting a selection needs the current card stored. If that fails nothing is selected, but
      // the event counts as handled so that the caller does not go to the card.
      if (g_selection.Empty() && !CommitCurrentCard()) return true;
      g_selection.Toggle(card);
      RepaintIndex();
      taken = true;
    }
  } else if (g_selection.IsSelected(card)) {
    // A plain press on a selected card keeps the selection, so that all of it can be dragged.
    BeginListDrag(list, card, offset, kDragSelection);
    taken = true;
  } else {
    // A plain press on any other card ends the selection and returns false, and IndexListMouseDown
    // then goes to the card.
    g_selection.SetAnchor(card);
    if (!g_selection.Empty()) ClearListSelection();
  }
  g_drag.pendingCtrl = -1;
  return taken && CommitCurrentCard() != 0;
}

// A drag of the selection released on the card it began on: that card becomes current.
bool DropOnOwnList(HWND list, POINT p) {
  if (!(g_drag.flags & kDragSelection)) return false;
  RECT rc{};
  GetClientRect(list, &rc);
  // A strip of 10 pixels at each side does not count as the list here.
  if (p.x < rc.left + kOwnDropMargin || p.x > rc.right - kOwnDropMargin) return false;
  const int card = std::max(0, OpenCardfile().firstVisibleRow) + RowOffsetAt(p);
  // Compared before EndDrag, which resets the row to -1.
  if (card != g_drag.row) return false;
  ClearListSelection();
  EndDrag();
  if (card != OpenCardfile().currentCard) GoToCard(card);
  // Takes the card that is current now, as GoToCard may not have moved.
  g_selection.SetAnchor(OpenCardfile().currentCard);
  return true;
}

// A drag released outside the list: on the companion pane the current card's index line goes
// to the calendar pane under the point; on a cardfile tab the cards move there.
void DropListItems(HWND list, POINT p) {
  // The flags are copied because EndDrag clears them. The drag text is made and the drag ended
  // before the drop places are tried, so the text is ready and no drag is active while they do
  // their work.
  const int flags = g_drag.flags;
  PrepareDragText(flags);
  EndDrag();
  HWND book = CardBookWindow();
  POINT inBook = p;
  MapWindowPoints(list, book, &inBook, 1);
  if (HWND container = book ? BookPaneWindow(book) : nullptr; container && IsWindowVisible(container)) {
    RECT area{};
    GetWindowRect(container, &area);
    MapWindowPoints(nullptr, book, reinterpret_cast<POINT*>(&area), 2);
    // The pane takes a single card only. A dragged selection released over it goes on to the tests
    // below.
    if (PtInRect(&area, inBook) && !(flags & kDragSelection)) {
      POINT inContainer = p;
      MapWindowPoints(list, container, &inContainer, 1);
      SendMessageA(container, WM_COMMAND, kPaneDropCardCommand, MAKELPARAM(inContainer.x, inContainer.y));
      return;
    }
  }
  if (const int target = HitTestFrameDropIcons(list, p)) {
    DropOnFrameIcon(list, target, flags);
    return;
  }
  const int tab = book ? CardfileTabAt(book, inBook) : -1;
  // The tab of the open cardfile is no target, as the cards are already there.
  if (tab >= 0 && tab != TheCardfileSet().current) {
    MoveCardsToCardfileTab(tab, (flags & kDragSelection) != 0);
  } else if (flags & kDragLeftBand) {
    MessageBeep(0);
  }
}

}  // namespace

ListSelection& CardSelection() { return g_selection; }
const ListDragState& CardListDrag() { return g_drag; }

// Does nothing without a selection, which spares the list a repaint.
void ClearListSelection() {
  if (g_selection.Empty()) return;
  g_selection.Clear();
  RepaintIndex();
}

void SetListAnchor(int card) { g_selection.SetAnchor(card); }

void IndexListMouseDown(HWND list, POINT p, WPARAM keys) {
  const int offset = RowOffsetAt(p);
  if (offset >= IndexRowsPerPage() && !(keys & (MK_CONTROL | MK_SHIFT))) return;  // the caption
  if (ListMouseSelect(true, keys, offset, list)) return;
  if (keys & (MK_CONTROL | MK_SHIFT)) return;
  OpenCardfileState& st = OpenCardfile();
  int card = std::max(0, st.firstVisibleRow) + offset;
  // A click on a blank tab beeps and goes to the last card.
  if (card >= st.CardCount()) {
    card = st.CardCount() - 1;
    MessageBeep(0);
  }
  if (card != st.currentCard) {
    if (CardZoomWanted()) AnimateCardZoom(list, p);
    // If the card can't be changed, no drag starts, since it would carry a card other than the one
    // clicked.
    if (!GoToCard(card)) return;
  }
  BeginListDrag(list, card, offset, kDragCurrentCard);
}

void IndexListMouseUp(HWND list, POINT p, WPARAM keys) {
  if (!(g_drag.flags & kDragActive)) {
    // Forgets an undecided Ctrl press, which a later release would otherwise act on.
    g_drag.pendingCtrl = -1;
    return;
  }
  // The capture goes first, because the steps below may open a message box, which needs the mouse.
  ReleaseCapture();
  if (ListMouseSelect(false, keys, RowOffsetAt(p), list)) {
    EndDrag();
    return;
  }
  if (DropOnOwnList(list, p)) return;
  RECT rc{};
  GetClientRect(list, &rc);
  if (PtInRect(&rc, p) && !(g_drag.flags & kDragLeftBand)) {
    EndDrag();  // released where it began: a plain click
    return;
  }
  DropListItems(list, p);
}

void IndexListMouseMove(HWND list, POINT p) {
  if (!(g_drag.flags & kDragActive)) return;
  // Once set, this stays for the rest of the drag, so returning to the row does not turn the drag
  // back into a click.
  if (!PtInRect(&g_drag.band, p)) g_drag.flags |= kDragLeftBand;
  SetCursor(LoadCursorA(nullptr, (g_drag.flags & kDragLeftBand) ? IDC_SIZEALL : IDC_ARROW));
  TrackFrameDropIcon(list, p);
}

const std::string& DraggedCardText() { return g_dragText; }

// Fills the text for a drag of the current card only. Otherwise the text of the last such drag
// stays, and the result is 1 in either case.
int PrepareDragText(int flags) {
  const OpenCardfileState& st = OpenCardfile();
  if (!(flags & kDragCurrentCard) || st.currentCard < 0 || st.currentCard >= st.CardCount()) return 1;
  const std::string_view line = IndexLineOf(st.index[static_cast<std::size_t>(st.currentCard)]);
  // At most 259 characters, which with a terminating zero fill 260.
  g_dragText.assign(line.substr(0, std::min(line.size(), kDragTextSize - 1)));
  return 1;
}

// Both books are windows of the one book class.
static bool IsBookWindow(HWND window) {
  char name[128] = {};
  return window && GetClassNameA(window, name, sizeof name) > 0 && CardString(kStrBookClass) == name;
}

// Looks only at the book's direct children and returns the first of the class, or null.
HWND BookPaneWindow(HWND book) {
  if (!book) return nullptr;
  const std::string containerClass = CardString(kStrPaneContainerClass);
  char name[256] = {};
  for (HWND child = GetWindow(book, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetClassNameA(child, name, sizeof name) > 0 && containerClass == name) return child;
  return nullptr;
}

// The card-name pane drags only the current card; its release goes to the calendar pane under
// the point when the pane sits in a calendar window's container.
void BeginCardNameDrag(HWND pane, int row, int offset) {
  const int h = BookListRowHeight(pane);
  BeginListDrag(pane, row, 0, kDragCurrentCard);
  // The pane's rows have their own height, so the band made from the index list's row height is
  // replaced: offset 3 with rows of 16 gives 48 to 64. If no drag began, the band is left alone.
  if (g_drag.flags & kDragActive) {
    g_drag.band.top = offset * h;
    g_drag.band.bottom = (offset + 1) * h;
  }
}

void CardNamePaneMouseMove(HWND pane, POINT p) { IndexListMouseMove(pane, p); }

void CardNamePaneMouseUp(HWND pane, POINT p, WPARAM keys) {
  (void)keys;
  if (!(g_drag.flags & kDragActive)) return;
  ReleaseCapture();
  const int flags = g_drag.flags;
  PrepareDragText(flags);
  EndDrag();
  HWND container = GetParent(pane);
  RECT inside{};
  GetClientRect(container, &inside);
  POINT inParent = p;
  MapWindowPoints(pane, container, &inParent, 1);
  // Released within the pane's container this is a click, or a beep if the pointer had left the
  // row.
  if (PtInRect(&inside, inParent)) {
    if (flags & kDragLeftBand) MessageBeep(0);
    return;
  }
  if (const int target = HitTestFrameDropIcons(pane, p)) {
    DropOnFrameIcon(pane, target, flags);
    InvalidateRect(pane, nullptr, TRUE);
    return;
  }
  // In the notebook view cards released on the note page merge into the current note, the
  // selected cards preselected when there are any.
  POINT screen = p;
  ClientToScreen(pane, &screen);
  if (NotesHooks().dropCardsOnNotePage(screen, !g_selection.Empty())) return;
  HWND host = container ? GetParent(container) : nullptr;
  // Over the pane's own book the release ends quietly.
  if (!host || host == CardBookWindow()) return;
  if (IsBookWindow(host)) {
    MessageBeep(0);  // elsewhere in the notebook nothing takes cards
    return;
  }
  if (flags & kDragSelection) {
    MessageBeep(0);
    return;
  }
  POINT inHost = p;
  MapWindowPoints(pane, host, &inHost, 1);
  // The point travels in the host's coordinates, packed into two 16-bit halves.
  SendMessageA(host, WM_COMMAND, kPaneDropCardCommand, MAKELPARAM(inHost.x, inHost.y));
}

int RemoveSelectedCards() {
  OpenCardfileState& st = OpenCardfile();
  if (g_selection.Empty()) return 0;
  if (!CommitCurrentCard()) return 0;
  // Read only once the commit has succeeded, and copied so that the list holds still while cards
  // are removed.
  const std::vector<int> rows = g_selection.Rows();
  const bool several = rows.size() > 1;
  auto confirm = [several](const CardIndexEntry& e) {
    const int answer = ShowMessageDialog(kMsgRemoveCard, std::string(IndexLineOf(e)));
    // With one card only Yes and No make sense.
    return !several && answer == kAnswerYesToAll ? kAnswerYes : answer;
  };
  const std::vector<int> removed = RemoveCards(st, rows, confirm);
  // The look-up list loses the removed cards; later card numbers move down.
  std::vector<int> gone = removed;
  // Highest number first, so that the numbers still to come stay right. For cards 3 and 5,
  // dropping 3 first would turn 5 into 4 before its turn came.
  std::sort(gone.rbegin(), gone.rend());
  for (int n : gone) DropLookupHit(n);
  // The rows left in the selection, such as cards the user chose to keep, may have new numbers
  // now, so it is emptied.
  g_selection.Clear();
  g_selection.SetAnchor(st.currentCard);
  if (!removed.empty()) ListCardfileForRecovery(st.path);
  RefreshCardBook();
  return static_cast<int>(removed.size());
}

}  // namespace card
