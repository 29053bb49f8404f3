// The card book's index list: one tab per card with its index line, drawn as the top edges of a
// stack of index cards, the current card's tab in bold with a thick bar, a red mark before
// marked cards, and the "n of m" caption below the tabs. The right button marks a card; with
// Ctrl it opens the list's font box. The book's scroll bar beside it follows the first row.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "cardfile/CardFontsFile.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookFonts.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardListSelection.h"
#include "platform/win/Controls.h"
#include "frame/shared/ui/ChildRect.h"

namespace card {

namespace {

// The font must be selected into a device context to be measured, and the old one is put back
// before the context is released.
int TextHeight(HWND hwnd, HFONT font) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight;
}

}  // namespace

HFONT IndexListFont() {
  HFONT chosen = BookSlotFont(kSlotCardList);
  return chosen ? chosen : BookWindows().font;
}

// The bold font is made from the list font and kept until that font's handle changes. The book's
// window record owns it, so callers must not delete it. If it can't be made, the plain list font
// stands in and the next call tries again.
HFONT IndexListBoldFont() {
  CardBookWindows& b = BookWindows();
  HFONT list = IndexListFont();
  if (b.boldFont && b.boldSource == list) return b.boldFont;
  if (b.boldFont) DeleteObject(b.boldFont);
  b.boldFont = nullptr;
  b.boldSource = list;
  LOGFONTA lf{};
  if (list && GetObjectA(list, sizeof lf, &lf)) {
    lf.lfWeight = FW_BOLD;
    b.boldFont = CreateFontIndirectA(&lf);
  }
  return b.boldFont ? b.boldFont : list;
}

// Cards are numbered from 0 but shown from 1: current card 0 of 12 gives the numbers 1 and 12. The
// format string must take two ints. Without real cards the count is not used, since an empty
// placeholder card may be there.
std::string IndexCaptionText(const OpenCardfileState& st) {
  if (!st.hasCards) return CardString(kStrNoCards) + " " + CardString(kStrCardsWord);
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, CardString(kStrCardCountFormat).c_str(), st.currentCard + 1, st.CardCount());
  return std::string(numbers) + " " + CardString(kStrCardsWord);
}

namespace {

// A triangle pointing right, 4 pixels wide and 8 high, with its upper left corner at x, y.
void DrawMark(HDC dc, int x, int y) {
  HGDIOBJ oldBrush = SelectObject(dc, BookGdi().red);
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().redPen);
  POINT pts[3] = {{x, y}, {x + 4, y + 4}, {x, y + 8}};
  Polygon(dc, pts, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// Needs at least one point. LineTo leaves out the end pixel, so the last point given is not itself
// drawn.
void Line(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  HGDIOBJ old = SelectObject(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
  SelectObject(dc, old);
}

// One tab: its outline over the window colour, `bars` lines of the bar colour along its top,
// its shadowed lower flap, and the face line where the next tab covers the flap.
void DrawIndexTab(HDC dc, int top, int height, int right, int bars, HBRUSH bar, bool notLast) {
  // The flap reaches below the next tab's top. With a pitch of 19 the height is 21, so for top 0 b
  // is 17 and the flap's edge b + 3 is 20, while the next tab starts at 19.
  const int t = top, b = top + height - 4, r = right;
  const POINT outline[] = {{9, t}, {7, t + 2}, {7, b}, {11, b}, {14, b + 3}, {r - 11, b + 3}, {r - 8, b}, {r - 4, b},
                           {r - 4, t + 2}, {r - 6, t}, {9, t}};
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().shadowPen);
  Polygon(dc, outline, 11);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  for (int i = 0; i < bars; ++i) {
    // Each lower bar is a pixel wider at both ends, to follow the slanting corners of the tab.
    RECT line{9 - i, t + i, r - 6 + i + 1, t + i + 1};
    FillRect(dc, &line, bar);
  }
  HPEN shadow = BookGdi().shadowPen;
  Line(dc, shadow, {{10, t}, {9, t}, {7, t + 2}, {7, b - 1}, {11, b - 1}, {14, b + 2}, {r - 11, b + 2}, {r - 8, b - 1}, {r + 1, b - 1}});
  Line(dc, shadow, {{7, b - 1}, {2, b - 1}});
  Line(dc, shadow, {{r - 6, t}, {r - 4, t + 2}, {r - 4, b}});
  if (notLast) Line(dc, BookGdi().facePen, {{14, b + 1}, {r - 10, b + 1}});
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  const OpenCardfileState& st = OpenCardfile();
  HGDIOBJ oldFont = SelectObject(dc, IndexListFont());
  SetBkMode(dc, TRANSPARENT);
  const int pitch = IndexRowHeight();
  const int height = pitch + 2;  // consecutive tabs overlap by two pixels
  const int rows = IndexRowsPerPage();
  // A first row outside the cards is brought back into range. The inner max keeps the upper bound
  // from falling below 0 when there are no cards.
  const int first = std::clamp(st.firstVisibleRow, 0, std::max(0, st.CardCount() - 1));
  const int right = rc.right;
  // Runs over the whole page, so blank tabs fill the space after the last card. Going from top to
  // bottom lets each tab cover the lower edge of the one above.
  for (int r = 0; r < rows; ++r) {
    const int n = first + r;
    const bool filled = n < st.CardCount();
    const bool current = filled && n == st.currentCard;
    const int bars = current ? 3 : 1;
    const int top = rc.top + r * pitch;
    DrawIndexTab(dc, top, height, right, bars, current ? GetSysColorBrush(COLOR_HIGHLIGHT) : BookGdi().highlight,
                 r + 1 < rows);
    RECT text{13, top + bars, right - 13, top + pitch - 1};
    // Filled before the mark and the text, which it would otherwise paint over.
    if (filled && CardSelection().IsSelected(n)) FillRect(dc, &text, BookGdi().highlight);
    if (!filled) continue;
    const CardIndexEntry& e = st.index[n];
    // The mark takes x 9 to 13 and so ends where the text begins.
    if (e.flags & kEntryMarked) DrawMark(dc, 9, top + 6);
    // Chosen anew for each card, because the row above may have left the bold font selected.
    SelectObject(dc, current ? IndexListBoldFont() : IndexListFont());
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT line = text;
    line.top -= 1;
    // DT_NOPREFIX shows an ampersand in a card's line as it is, where DrawText would otherwise
    // underline the next letter.
    DrawTextA(dc, e.line, -1, &line, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The caption: which card of how many, in a sunken strip below the tabs.
  RECT caption{16, rc.top + pitch * rows + 4, right - 13, rc.bottom};
  // A low window may leave no space below the tabs, and then the caption is left out.
  if (caption.bottom > caption.top) {
    FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
    Line(dc, BookGdi().shadowPen, {{caption.left, caption.bottom - 1}, {caption.left, caption.top}, {caption.right, caption.top}});
    SelectObject(dc, BookWindows().font);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::string text = IndexCaptionText(st);
    DrawTextA(dc, text.c_str(), -1, &caption, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // Puts the original font back, so that no font of the book stays selected when the context is
  // given up.
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// The right button on a row flips the card's mark; with Ctrl it opens the list's font box.
void IndexListRightButton(HWND hwnd, POINT p, WPARAM keys) {
  if (keys & MK_CONTROL) {
    FontCommand(GetAncestor(hwnd, GA_ROOTOWNER), 910, false);
    return;
  }
  OpenCardfileState& st = OpenCardfile();
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int pitch = IndexRowHeight();
  // Rows on the page that hold a card: with 10 rows, 30 cards and first row 25 it is 5. If the
  // view starts past the last card it is 0 or less, and the test of bottom below then refuses the
  // click.
  const int filled = std::min(IndexRowsPerPage(), st.CardCount() - std::max(0, st.firstVisibleRow));
  // On a full page the last tab shows its whole height, two pixels more than the pitch. Otherwise
  // a blank tab covers those pixels. With a pitch of 19, ten full rows end at 192, and five filled
  // rows end at 95.
  const int bottom = filled >= IndexRowsPerPage() ? pitch * (filled - 1) + pitch + 2 : pitch * filled;
  if (st.readOnly || p.x < 7 || p.x >= rc.right - 7 || p.y < 0 || p.y >= bottom) {
    MessageBeep(0);
    return;
  }
  // The two extra pixels would count as a further row: 191 / 19 is 10, which the min brings back
  // to row 9.
  const int offset = std::min(static_cast<int>(p.y) / pitch, filled - 1);
  const int n = std::max(0, st.firstVisibleRow) + offset;
  // The placeholder of an empty cardfile has a row but can't be marked.
  if (n >= st.CardCount() || !st.hasCards) {
    MessageBeep(0);
    return;
  }
  ToggleEntryMark(st.index[static_cast<std::size_t>(n)]);
  // The current card has its own copy of the entry, which would otherwise keep the old mark.
  if (n == st.currentCard) st.currentEntry.flags = st.index[static_cast<std::size_t>(n)].flags;
  st.modified = true;
  ClearListSelection();
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  // The card area is redrawn as well as the list, as the click may have changed the card it shows.
  if (HWND area = CardBookArea()) InvalidateRect(area, nullptr, TRUE);
}

}  // namespace

namespace {

std::function<bool()>& ZoomWanted() {
  static std::function<bool()> wanted;
  return wanted;
}

std::function<void(const RECT&)>& ZoomObserver() {
  static std::function<void(const RECT&)> observer;
  return observer;
}

// Three nested frames, each a pixel inside the one before; drawn twice, they leave nothing.
void DrawZoomFrame(HDC dc, RECT r) {
  for (int i = 0; i < 3; ++i) {
    DrawFocusRect(dc, &r);
    InflateRect(&r, -1, -1);
  }
}


}  // namespace

void SetCardZoomWanted(std::function<bool()> wanted) { ZoomWanted() = std::move(wanted); }
void SetCardZoomStepObserver(std::function<void(const RECT&)> observer) { ZoomObserver() = std::move(observer); }

// False while no function has been set, so the zoom is off by default.
bool CardZoomWanted() { return ZoomWanted() && ZoomWanted()(); }

// Shows a frame growing from the clicked row to the card area in 20 steps. All rectangles are in
// the book window's coordinates, because the frame crosses from one child window to another and is
// drawn on the book.
void AnimateCardZoom(HWND indexList, POINT point) {
  HWND book = CardBookWindow(), area = CardBookArea();
  if (!book || !area || !indexList) return;
  const RECT list = frame::ChildRectIn(book, indexList);
  RECT client{};
  GetClientRect(indexList, &client);
  const int pitch = IndexRowHeight(), bar = GetSystemMetrics(SM_CXVSCROLL);
  // Rounds the click down to the top of its row: y 45 with a pitch of 19 gives 38.
  const int rowTop = (point.y / pitch) * pitch;
  // From the clicked tab, six rows high, to the card.
  RECT r{list.left + bar, list.top + rowTop, list.left + std::max(static_cast<int>(client.right) - bar, bar + 1),
         list.top + rowTop + 6 * pitch};
  const RECT target = frame::ChildRectIn(book, area);
  HDC dc = GetDC(book);
  // The top edge climbs evenly toward the top of the list and stops there. The other edges head
  // for the card area.
  const int topStep = std::max(1, rowTop / 20);
  for (int step = 0; step < 20; ++step) {
    // The same rectangle must be drawn twice, so r changes only after the second call. The
    // observer runs while the frame is visible.
    DrawZoomFrame(dc, r);
    if (ZoomObserver()) ZoomObserver()(r);
    DrawZoomFrame(dc, r);
    // Goes a twentieth of the way that is left, plus a pixel when growing: 200 pixels away moves
    // 11, then 189 away moves 10. The steps get shorter and need not arrive, so the target itself
    // is drawn after the loop.
    r.left += (target.left - r.left) / 20 + (target.left > r.left ? 1 : 0);
    r.right += (target.right - r.right) / 20 + (target.right > r.right ? 1 : 0);
    r.bottom += (target.bottom - r.bottom) / 20 + (target.bottom > r.bottom ? 1 : 0);
    r.top = std::max(static_cast<int>(list.top), static_cast<int>(r.top) - topStep);
  }
  DrawZoomFrame(dc, target);
  if (ZoomObserver()) ZoomObserver()(target);
  DrawZoomFrame(dc, target);
  ReleaseDC(book, dc);
}

// The distance from one tab to the next, two pixels less than a tab's height because they overlap.
// A text height of 15 gives 21 - 2 = 19, and 20 gives 26 - 2 = 24. It can't fall below 19, so
// other code divides by it without a test. Without a list window a text height of 15 is assumed.
int IndexRowHeight() {
  HWND index = BookWindows().index;
  return std::max(21, (index ? TextHeight(index, IndexListFont()) : 15) + 6) - 2;
}

// One row's height is kept back for the caption: a client height of 210 with rows of 19 gives (210
// - 19) / 19 = 10. The result is at least 1, even for a very low window.
int IndexRowsPerPage() {
  HWND index = BookWindows().index;
  if (!index) return 1;
  RECT rc;
  GetClientRect(index, &rc);
  return std::max(1, (rc.bottom - rc.top - IndexRowHeight()) / IndexRowHeight());
}

void UpdateCardScrollBar() {
  const CardBookWindows& b = BookWindows();
  // The list is redrawn even when there is no scroll bar to update.
  if (b.index) {
    InvalidateRect(b.index, nullptr, TRUE);
    UpdateWindow(b.index);
  }
  if (!b.scrollBar) return;
  const OpenCardfileState& st = OpenCardfile();
  const int rows = IndexRowsPerPage();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The thumb is as long as the page is against the cards; with every card on the page nothing
  // is left to scroll.
  si.nMax = std::max(st.CardCount() - 1, 0);
  // Windows lets the thumb go no further than nMax - nPage + 1. For 30 cards and 10 rows that is
  // 29 - 10 + 1 = 20, the same last first row that ScrollBookIndex allows.
  si.nPage = static_cast<UINT>(rows);
  si.nPos = std::max(0, st.firstVisibleRow);
  SetScrollInfo(b.scrollBar, SB_CTL, &si, TRUE);
}

// Returns 1 when all cards fit on the page, otherwise 0, whether or not the list moved. If the
// card on screen can't be committed, the list does not scroll.
int ScrollBookIndex(int code, int position) {
  if (!CommitCardOnScreen()) return 0;
  OpenCardfileState& st = OpenCardfile();
  const int count = st.CardCount(), rows = IndexRowsPerPage();
  // Also makes count - rows positive, which the clamp below needs for its upper bound.
  if (rows >= count) return 1;
  const int first = std::max(0, st.firstVisibleRow);
  int step = 0;
  switch (code) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -rows; break;
    case SB_PAGEDOWN: step = rows; break;
    // The message carries an absolute position, which is turned into a step like the others.
    case SB_THUMBTRACK: step = position - first; break;
    case SB_THUMBPOSITION:
      // The rows have already followed the thumb through SB_THUMBTRACK, so only the thumb itself
      // is set.
      if (HWND bar = BookWindows().scrollBar) SetScrollPos(bar, SB_CTL, position, TRUE);
      return 0;
    case SB_TOP: step = -first; break;
    case SB_BOTTOM: step = count - rows - first; break;
    default: return 0;
  }
  // A page that would run past the end stops at it: with 30 cards, 10 rows and first row 15, page
  // down aims at 25 and gets 20.
  const int next = std::clamp(first + step, 0, count - rows);
  if (next == first) return 0;
  st.firstVisibleRow = next;
  // While the thumb is dragged Windows moves it with the pointer, so its position is not set here.
  if (code != SB_THUMBTRACK)
    if (HWND bar = BookWindows().scrollBar) SetScrollPos(bar, SB_CTL, next, TRUE);
  if (HWND index = BookWindows().index) {
    InvalidateRect(index, nullptr, TRUE);
    UpdateWindow(index);
  }
  return 0;
}

LRESULT CALLBACK CardIndexListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only make the list
      // flicker.
      return 1;
    case WM_LBUTTONDOWN:
      IndexListMouseDown(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      // The focus goes to the card's text at once unless a drag has begun. In that case the
      // release sets it.
      if (!(CardListDrag().flags & kDragActive))
        if (HWND body = CardBookBodyEdit()) SetFocus(body);
      return 0;
    case WM_RBUTTONDOWN:
      IndexListRightButton(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      return 0;
    case WM_LBUTTONUP: {
      // Read before the call, because IndexListMouseUp clears the drag flags.
      const bool dragging = CardListDrag().flags & kDragActive;
      // The casts to short keep the sign. With the mouse captured, a release above or left of the
      // list has negative coordinates.
      IndexListMouseUp(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      if (dragging)
        if (HWND body = CardBookBodyEdit()) SetFocus(body);
      return 0;
    }
    case WM_MOUSEMOVE:
      IndexListMouseMove(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    case WM_MOUSEWHEEL: {
      OpenCardfileState& st = OpenCardfile();
      // Only the direction of the wheel counts, at three rows a message. Turning it forward
      // scrolls up.
      const int delta = static_cast<short>(HIWORD(wp)) > 0 ? -3 : 3;
      // The upper bound is held at 0 when the cards fit on the page. Unlike ScrollBookIndex, this
      // does not commit the card first.
      st.firstVisibleRow = std::clamp(st.firstVisibleRow + delta, 0, std::max(0, st.CardCount() - IndexRowsPerPage()));
      UpdateCardScrollBar();
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace card
