/*
 * Draws one-line rows and turns keys, clicks and scroll messages into a new first or current row,
 * for card names or for search hits. CBookListWndProc stores the kind in the window's extra bytes
 * at creation; KindOf reads it back, and CountOf, FirstOf and CurrentOf use it to pick the source,
 * so painting and scrolling share one path. Card names take their count and current row from the
 * open cardfile, hits from NotesHooks and the variables kept here. The first rows belong to the
 * module and not to a window, so panes of one kind share one scroll position.
 */
#include "cardfile/ui/BookListPane.h"

#include <algorithm>
#include <string>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardListSelection.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"

namespace card {

namespace {

constexpr UINT kStrBookListClass = RID_STRING(2104);

int g_cardNameFirst = 0;  // shared by every card-name pane
int g_hitFirst = 0;
int g_hitCurrent = 0;

// Reads the slot that WM_CREATE fills; until then it is zero, which FirstOf and CurrentOf treat
// like the search hits.
DWORD KindOf(HWND pane) { return static_cast<DWORD>(GetWindowLongPtrA(pane, 0)); }

int ClientHeight(HWND pane) {
  RECT rc{};
  GetClientRect(pane, &rc);
  return rc.bottom - rc.top;
}

// Rows used for scrolling: whole rows only.
int RowsForScrolling(HWND pane) { return std::max(1, ClientHeight(pane) / BookListRowHeight(pane)); }

int CountOf(HWND pane) {
  if (KindOf(pane) == kListCardNames) {
    const OpenCardfileState& st = OpenCardfile();
    return st.hasCards ? st.CardCount() : 0;
  }
  return std::max(0, NotesHooks().hitCount());
}

// Returns a reference, so callers scroll by assigning to it; the change holds for all panes of
// that kind.
int& FirstOf(HWND pane) { return KindOf(pane) == kListCardNames ? g_cardNameFirst : g_hitFirst; }
int CurrentOf(HWND pane) { return KindOf(pane) == kListCardNames ? OpenCardfile().currentCard : g_hitCurrent; }

// Climbs to the topmost window and posts instead of sending, so the pane finishes its own key or
// mouse message before the command runs. A pane without a parent posts nothing.
void PostToMain(HWND pane, UINT command) {
  HWND main = pane;
  while (HWND up = GetParent(main)) main = up;
  if (main != pane) PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void InvalidateRow(HWND pane, int row) {
  const int h = BookListRowHeight(pane);
  const int offset = row - FirstOf(pane);
  if (offset < 0) return;
  RECT rc{};
  GetClientRect(pane, &rc);
  // One pixel more than the row, to take in the separator line below it. With 16-pixel rows and
  // first row 2, row 5 covers y 48 to 65.
  RECT line{rc.left, offset * h, rc.right, (offset + 1) * h + 1};
  InvalidateRect(pane, &line, TRUE);
}

void SetScroll(HWND pane, int first, int count, int rows) {
  // The range ends at the last first row that still fills the page: 30 items and 10 rows give 0 to
  // 20. Only the position call redraws the bar, so it is painted once.
  SetScrollRange(pane, SB_VERT, 0, std::max(0, count - rows), FALSE);
  SetScrollPos(pane, SB_VERT, first, TRUE);
}

void PaintRows(HWND pane, HDC dc) {
  RECT rc{};
  GetClientRect(pane, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  const DWORD kind = KindOf(pane);
  const int h = BookListRowHeight(pane);
  // Rounded up, unlike RowsForScrolling, so that a cut-off last row is painted too: 100 pixels
  // with 16-pixel rows give 7.
  const int drawn = (rc.bottom + h - 1) / h;
  const int first = FirstOf(pane), count = CountOf(pane), current = CurrentOf(pane);
  HGDIOBJ oldFont = SelectObject(dc, BookWindows().font);
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().facePen);
  SetBkMode(dc, TRANSPARENT);
  // Hits give two thirds of the width to the subject: at 300 pixels it ends at 200, the divider
  // stands at 202 and the folder starts at 204.
  const int nameRight = kind == kListSearchHits ? 2 * rc.right / 3 : rc.right;
  for (int i = 0; i < drawn; ++i) {
    const int item = first + i, y = i * h;
    if (item < count) {
      const bool isCurrent = item == current;
      const bool chosen = kind == kListCardNames && CardSelection().IsSelected(item);
      // Rows after the first start one pixel lower, because their top pixel holds the separator
      // drawn by the row above; filling it would wipe the line out.
      RECT row{rc.left, i == 0 ? y : y + 1, rc.right, y + h};
      FillRect(dc, &row, isCurrent ? GetSysColorBrush(COLOR_HIGHLIGHT) : chosen ? BookGdi().highlight : GetSysColorBrush(COLOR_WINDOW));
      SetTextColor(dc, GetSysColor(isCurrent ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      if (kind == kListCardNames) {
        const CardIndexEntry& e = OpenCardfile().index[static_cast<std::size_t>(item)];
        // An unmarked current row must not be erased, or a triangle in the window colour would
        // show on its highlight.
        DrawMarkGlyph(dc, 1, y + 4, (e.flags & kEntryMarked) != 0, !isCurrent);
        RECT text{5, y, rc.right, y + h};
        DrawTextA(dc, e.line, -1, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      } else {
        const int note = NotesHooks().hitNote(item);
        const std::string subject = NotesHooks().noteSubject(note), folder = NotesHooks().noteFolderName(note);
        RECT name{5, y, nameRight, y + h}, where{nameRight + 4, y, rc.right, y + h};
        DrawTextA(dc, subject.c_str(), -1, &name, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        DrawTextA(dc, folder.c_str(), -1, &where, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
    }
    // Separators are drawn for empty rows as well, so the ruling runs down the whole pane.
    if (y + h < rc.bottom) {
      MoveToEx(dc, rc.left, y + h, nullptr);
      LineTo(dc, rc.right, y + h);
    }
  }
  if (kind == kListSearchHits) {
    MoveToEx(dc, nameRight + 2, rc.top, nullptr);
    LineTo(dc, nameRight + 2, rc.bottom);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
  // The focus frame is drawn last, over the finished row, and only when the current row is among
  // those painted and really exists.
  if (GetFocus() == pane && current >= first && current < first + drawn && current < count) {
    RECT focus{rc.left, (current - first) * h, rc.right, (current - first + 1) * h};
    DrawFocusRect(dc, &focus);
  }
}

// Makes `item` current in the pane: the card book's current card, or the current hit.
void MakeCurrent(HWND pane, int item) {
  if (KindOf(pane) == kListCardNames) {
    // Choosing the card that is already current does not go through GoToCard again.
    if (item != OpenCardfile().currentCard) GoToCard(item);
  } else {
    g_hitCurrent = item;
  }
}

// Up, Down, Page Up and Page Down.
void MoveByKey(HWND pane, int key) {
  const int count = CountOf(pane);
  if (count == 0) return;
  const int rows = RowsForScrolling(pane);
  const int c = CurrentOf(pane);
  int& first = FirstOf(pane);
  const bool up = key == VK_UP || key == VK_PRIOR;
  // At either end the key only beeps. For the downward keys the test is >=, so a current hit
  // beyond a shortened list stops here too.
  if ((up && c == 0) || (!up && c >= count - 1)) {
    MessageBeep(0);
    return;
  }
  int target = 0, code = 0;
  switch (key) {
    case VK_PRIOR: target = c - rows; code = SB_PAGEUP; break;
    case VK_NEXT: target = c + rows; code = SB_PAGEDOWN; break;
    case VK_UP: target = c - 1; code = SB_LINEUP; break;
    default: target = c + 1; code = SB_LINEDOWN; break;
  }
  target = std::clamp(target, 0, count - 1);
  // Works out whether the target needs a scroll. Its value is only compared with the first row;
  // how far to go is left to ScrollBookList and the code. With 10 rows, first row 0 and current
  // row 3, Page Down targets 13 and needs 10, so the page scroll puts row 13 where row 3 was.
  int needed;
  if (target < first + rows) needed = std::min(target, first);
  else if (target == first + rows) needed = first + 1;
  else needed = first + (target - c);
  needed = std::max(0, std::min(needed, count - rows));
  // Marked for repaint before the scroll, while the old row's place on screen still follows from
  // the old first row.
  InvalidateRow(pane, c);
  if (needed != first) ScrollBookList(pane, code, 0);
  MakeCurrent(pane, target);
  InvalidateRow(pane, c);
  InvalidateRow(pane, target);
  // Paints at once, so that a held key shows each step and not just the last.
  UpdateWindow(pane);
}

// Type-ahead over the card names: the next card after the current one whose name begins with
// the typed character, or the first from the top when the character comes before.
void TypeAhead(HWND pane, char c) {
  OpenCardfileState& st = OpenCardfile();
  if (!st.hasCards) return;
  const std::string typed(1, c);
  const int current = st.currentCard, count = st.CardCount();
  // Picks the half of the list to search, by the list's own sort direction. With card 5 current, a
  // character that matches it or comes later searches from 6 to the end, an earlier one from 0 to
  // 4. Typing the same letter again therefore steps through its cards, and the search does not
  // wrap round.
  const bool after = CompareCardNamePrefix(typed, IndexLineOf(st.index[current]), 1, st.sortDirection) >= 0;
  const int from = after ? current + 1 : 0, to = after ? count : current;
  int found = -1;
  for (int n = from; n < to && found < 0; ++n)
    if (CompareCardNamePrefix(typed, IndexLineOf(st.index[n]), 1, st.sortDirection) == 0) found = n;
  if (found < 0) return;
  const int rows = RowsForScrolling(pane);
  int& first = g_cardNameFirst;
  const int old = first;
  // Scrolls no more than needed: up to the found card, or by one row when it lies just below the
  // page. Further down, the page moves as far as the current card does: first 10, 8 rows, current
  // 12 and found 30 give first 28, and the card keeps its third row.
  if (found < first) first = found;
  else if (found == first + rows) first += 1;
  else if (found > first + rows) first += found - current;
  first = std::max(0, std::min(first, count - rows));
  if (first != old) {
    InvalidateRect(pane, nullptr, TRUE);
    SetScroll(pane, first, count, rows);
  } else {
    InvalidateRow(pane, current);
    InvalidateRow(pane, found);
  }
  GoToCard(found);
}

void Click(HWND pane, int y, WPARAM keys) {
  const int h = BookListRowHeight(pane);
  const int count = CountOf(pane);
  int item = FirstOf(pane) + std::max(0, y) / h;
  if (KindOf(pane) == kListCardNames) {
    // The card on screen is committed before anything else changes; if that fails, the click does
    // nothing and the selection stays as it was.
    if (!CommitCurrentCard()) return;
    // With Ctrl or Shift only the chosen cards change, and the current card stays. Ctrl wins when
    // both are down.
    if (keys & (MK_CONTROL | MK_SHIFT)) {
      if (item >= count) {
        MessageBeep(0);
        return;
      }
      if (keys & MK_CONTROL) CardSelection().Toggle(item);
      else CardSelection().SelectRange(item, OpenCardfile().currentCard);
      InvalidateRect(pane, nullptr, TRUE);
      RepaintIndexAndSlider();
      return;
    }
    ClearListSelection();
  }
  if (count == 0) return;
  // A plain click below the last row beeps but still takes the last item, while a Ctrl or Shift
  // click there is refused.
  if (item >= count) {
    item = count - 1;
    MessageBeep(0);
  }
  const int old = CurrentOf(pane);
  if (KindOf(pane) == kListCardNames) {
    // The card book's list follows, keeping its page when the card shows there.
    OpenCardfileState& st = OpenCardfile();
    st.firstVisibleRow = FirstRowShowingCard(item, st.firstVisibleRow, IndexRowsPerPage(), st.CardCount());
  }
  MakeCurrent(pane, item);
  // Read back after the move, so the anchor is the card that is current now, whatever GoToCard
  // made of the request.
  if (KindOf(pane) == kListCardNames) SetListAnchor(OpenCardfile().currentCard);
  InvalidateRow(pane, old);
  InvalidateRow(pane, item);
  SetFocus(pane);
  if (KindOf(pane) == kListSearchHits) NotesHooks().selectNoteListRow(pane, item, 1);
  // The drag begins last, once the current row, the anchor and the focus are settled.
  if (KindOf(pane) == kListCardNames) BeginCardNameDrag(pane, item, item - FirstOf(pane));
}

void FlipMark(HWND pane, int y) {
  RECT rc{};
  GetClientRect(pane, &rc);
  OpenCardfileState& st = OpenCardfile();
  const int item = g_cardNameFirst + std::max(0, y) / BookListRowHeight(pane);
  // A click past the last card, without cards or in a read-only cardfile is refused before the
  // commit, so it changes nothing.
  if (y < 0 || y >= rc.bottom || !st.hasCards || item >= st.CardCount() || st.readOnly) {
    MessageBeep(0);
    return;
  }
  if (!CommitCurrentCard()) return;
  ToggleEntryMark(st.index[item]);
  // The state keeps a separate entry for the current card; without this copy it would still hold
  // the old mark.
  if (item == st.currentCard) st.currentEntry = st.index[item];
  st.modified = true;
  ClearListSelection();
  InvalidateRect(pane, nullptr, TRUE);
  RefreshCardBook();
}

}  // namespace

void DrawMarkGlyph(HDC dc, int x, int y, bool marked, bool erase) {
  // Nothing is drawn for an unmarked card unless the caller wants an old mark painted over.
  if (!marked && !erase) return;
  HGDIOBJ oldBrush = SelectObject(dc, marked ? BookGdi().red : GetSysColorBrush(COLOR_WINDOW));
  HPEN windowPen = nullptr;
  HGDIOBJ oldPen = nullptr;
  if (marked) {
    oldPen = SelectObject(dc, BookGdi().redPen);
  } else {
    windowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
    oldPen = SelectObject(dc, windowPen);
  }
  // A triangle pointing right, at most 2 pixels wide: from (1, 20) it runs through (3, 22) to (1,
  // 24), clear of the text that starts at 5.
  POINT pts[3] = {{x, y}, {x + 2, y + 2}, {x, y + 4}};
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  // The pen can be deleted only after the old one is back in the DC. The shared red pen is not
  // deleted here.
  if (windowPen) DeleteObject(windowPen);
}

int BookListRowHeight(HWND pane) {
  HDC dc = GetDC(pane);
  // Used when no DC or metrics can be had. The result is at least 1, because callers divide by it.
  int h = 16;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, BookWindows().font ? BookWindows().font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc, &tm)) h = std::max(1, static_cast<int>(tm.tmHeight));
    SelectObject(dc, old);
    ReleaseDC(pane, dc);
  }
  return h;
}

int CardNameListFirstRow() { return g_cardNameFirst; }
int SearchHitFirst() { return g_hitFirst; }
int SearchHitCurrent() { return g_hitCurrent; }
void SetSearchHitRows(int first, int current) {
  // Only negative values are corrected; the caller keeps the rows within the hit count and
  // repaints the pane.
  g_hitFirst = std::max(0, first);
  g_hitCurrent = std::max(0, current);
}

void SyncCardNameListScroll(HWND pane) {
  const OpenCardfileState& st = OpenCardfile();
  const int rows = RowsForScrolling(pane);
  const int count = st.hasCards ? st.CardCount() : 0;
  if (count < rows) {
    g_cardNameFirst = 0;
    // An empty range hides the scroll bar when all cards fit.
    SetScrollRange(pane, SB_VERT, 0, 0, TRUE);
    return;
  }
  const int c = st.currentCard;
  // A current card outside the page becomes the top row, held back so that the page stays full:
  // with 30 cards, 10 rows and current card 25 the first row is 20. If the card is already in
  // view, the page moves only when it reaches past the end.
  if (c < g_cardNameFirst || c >= g_cardNameFirst + rows) g_cardNameFirst = std::min(c, count - rows);
  else if (g_cardNameFirst + rows >= count) g_cardNameFirst = count - rows;
  g_cardNameFirst = std::max(0, g_cardNameFirst);
  SetScrollPos(pane, SB_VERT, g_cardNameFirst, TRUE);
  SetScrollRange(pane, SB_VERT, 0, count - rows + 1, TRUE);
}

void ScrollBookList(HWND pane, int code, int position) {
  const int rows = RowsForScrolling(pane);
  const int count = CountOf(pane);
  int& first = FirstOf(pane);
  int step = 0;
  switch (code) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -rows; break;
    case SB_PAGEDOWN: step = rows; break;
    // The thumb gives an absolute position; as a difference it goes through the same limits as the
    // other codes.
    case SB_THUMBTRACK: step = position - first; break;
    // The rows have already followed the drag through SB_THUMBTRACK, so on release only the thumb
    // is set.
    case SB_THUMBPOSITION: SetScrollPos(pane, SB_VERT, position, TRUE); return;
    default: break;
  }
  const int next = std::max(0, std::min(first + step, count - rows));
  if (next == first) return;
  first = next;
  if (code != SB_THUMBTRACK) SetScrollPos(pane, SB_VERT, first, TRUE);
  InvalidateRect(pane, nullptr, TRUE);
  UpdateWindow(pane);
}

BOOL RegisterBookListClass(HINSTANCE instance) {
  const std::string name = CardString(kStrBookListClass);
  WNDCLASSA existing{};
  // A class that is already registered counts as success, so this may be called more than once.
  if (GetClassInfoA(instance, name.c_str(), &existing)) return TRUE;
  WNDCLASSA wc{};
  // A resize repaints the whole pane, since the column split and row count depend on its size.
  // CS_DBLCLKS is what lets the double click arrive.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = CBookListWndProc;
  // Room for the kind that KindOf reads at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc) != 0;
}

LRESULT CALLBACK CBookListWndProc(HWND pane, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      const DWORD style = reinterpret_cast<CREATESTRUCTA*>(lp)->style;
      // The card names win over the search hits; the notes of a folder have no pane here.
      const DWORD kind = (style & kListCardNames) ? kListCardNames : (style & kListSearchHits) ? kListSearchHits : 0;
      // Returning -1 makes the window creation fail, so no pane lives on without a kind.
      if (!kind) return -1;
      SetWindowLongPtrA(pane, 0, static_cast<LONG_PTR>(kind));
      if (kind == kListCardNames) SetScrollRange(pane, SB_VERT, 0, std::max(1, OpenCardfile().CardCount() - 1), FALSE);
      else SetScrollRange(pane, SB_VERT, 0, std::max(0, NotesHooks().hitCount() - 1), FALSE);
      return 0;
    }
    case WM_SIZE:
      if (KindOf(pane) == kListCardNames) SyncCardNameListScroll(pane);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus frame is part of the painted row, so gaining or losing the focus repaints it.
      InvalidateRow(pane, CurrentOf(pane));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(pane, &ps);
      PaintRows(pane, dc);
      EndPaint(pane, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // PaintRows fills the whole client area itself; erasing first would only flicker.
      return 1;
    case WM_KEYDOWN:
      switch (wp) {
        case VK_RETURN:
          if (KindOf(pane) == kListCardNames) PostToMain(pane, kCmdCardView);
          else NotesHooks().selectNoteListRow(pane, g_hitCurrent, 1);
          return 0;
        case VK_SPACE:
          if (KindOf(pane) == kListSearchHits) NotesHooks().selectNoteListRow(pane, g_hitCurrent, 1);
          return 0;
        case VK_PRIOR: case VK_NEXT: case VK_UP: case VK_DOWN:
          if (!(GetKeyState(VK_SHIFT) & 0x8000)) MoveByKey(pane, static_cast<int>(wp));
          return 0;
      }
      break;
    case WM_CHAR:
      // Enter also arrives here as a character below 0x20 and must not start a search.
      if (KindOf(pane) == kListCardNames && wp >= 0x20) TypeAhead(pane, static_cast<char>(wp));
      return 0;
    case WM_VSCROLL:
      ScrollBookList(pane, LOWORD(wp), static_cast<short>(HIWORD(wp)));
      return 0;
    case WM_LBUTTONDOWN:
      // The cast keeps the sign, so a y above the pane stays negative and does not become a huge
      // row.
      Click(pane, static_cast<short>(HIWORD(lp)), wp);
      return 0;
    case WM_MOUSEMOVE:
      if (KindOf(pane) == kListCardNames) CardNamePaneMouseMove(pane, {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    case WM_LBUTTONUP:
      if (KindOf(pane) == kListCardNames) CardNamePaneMouseUp(pane, {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (KindOf(pane) == kListCardNames) PostToMain(pane, kCmdCardView);
      return 0;
    case WM_RBUTTONDOWN:
      if (KindOf(pane) == kListCardNames) FlipMark(pane, static_cast<short>(HIWORD(lp)));
      return 0;
  }
  return DefWindowProcA(pane, msg, wp, lp);
}

}  // namespace card
