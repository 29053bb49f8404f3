/*
 * Runs the notebook window: the subject list, the folder tabs along the bottom, and the layout
 * that places them around the page, the toolbar, the look-for strip and the companion pane.
 * Creating the book makes these children and opens the last notes; size changes and divider moves
 * go through LayOutBook. Clicks and keys in the list or tabs become note selections, scrolling or
 * folder switches, and the repaint functions let other code report a change. Rows are counted from
 * firstRow, an index into the whole notebook, while the scroll bar counts from the current
 * folder's rangeStart.
 */
#include "notes/ui/NotesBookWindow.h"

#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteEditorProcs.h"
#include "notes/ui/NoteFolderDialogs.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NoteLookFor.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesFileCommands.h"
#include "notes/ui/NotesToolbar.h"
#include "notes/ui/NotesView.h"
#include "platform/win/Controls.h"
#include "cardfile/BookLayoutRules.h"
#include "cardfile/ui/BookCompanionArea.h"
#include "cardfile/ui/BookKinds.h"
#include "cardfile/ui/CardListSelection.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "cardfile/ui/CardBookFonts.h"
#include "cardfile/ui/CardBookParts.h"
#include "notes/ui/NotesSettings.h"
#include "frame/shared/ui/BookTabs.h"
#include "frame/shared/ui/IntlFonts.h"
#include "frame/shared/ui/TabStripDrawing.h"
#include "frame/shared/ui/ChildRect.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace notes {

namespace {

constexpr const char* kListClass = "HvNotesSubjectList";
constexpr const char* kTabsClass = "HvNotesFolderTabs";
constexpr int kMargin = 6;
constexpr int kTabHeight = 22;
constexpr int kMarkWidth = 14;
constexpr int kLookupStrip = 22;

// The list font the user chose for the notes list, else the default font.
HFONT ListFont() {
  HFONT chosen = card::BookSlotFont(card::kSlotNoteList);
  return chosen ? chosen : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The book's two stored shares: the list's share of the width (0: two fifths) and the page's
// share of its column over the companion pane area.
struct BookShares {
  int indexPercent = 0;
  card::CompanionSplit companion;
  bool draggingDivider = false;
};
BookShares g_shares;

void LayOutBook(HWND book) {
  NotesView& v = TheNotes();
  RECT rc{};
  GetClientRect(book, &rc);
  // A book with no area yet, as during creation or while minimized, keeps the layout it has.
  if (IsRectEmpty(&rc)) return;
  // The folder tabs run along the bottom; the book's rule lays out the rest.
  const int bottom = rc.bottom - kTabHeight - kMargin;
  card::BookLayoutInput in;
  in.content = card::LayoutRect{rc.left, rc.top, rc.right, bottom + kMargin};
  in.clientWidth = rc.right - rc.left;
  in.slider = false;
  in.scrollBarWidth = 0;  // the list carries its own scroll bar
  in.indexPercent = g_shares.indexPercent;
  // The companion's share has to be prepared in the input before ComputeBookLayout reads it,
  // because the page height used below depends on it.
  card::PrepareCompanionLayout(book, g_shares.companion, in);
  in.toolbar = NotesToolbar() && IsNotesToolbarShown();
  in.lookupCombo = NoteLookForEdit() != nullptr;
  in.lookupStripHeight = kLookupStrip;
  const card::BookLayout l = card::ComputeBookLayout(in);
  const bool fullPage = IsNotesFullPage();
  if (HWND toolbar = NotesToolbar()) {
    // The toolbar strip runs over the book's top; the page and the list start below it.
    if (in.toolbar) MoveWindow(toolbar, l.columnX, l.toolbarY, l.columnWidth, l.toolbarHeight, TRUE);
  }
  ShowWindow(v.list, fullPage ? SW_HIDE : SW_SHOW);
  const int listWidth = l.indexWidth + l.sliderWidth - 2;
  if (HWND lookFor = NoteLookForCombo()) {
    // The look-for strip over the list: its label, then the box.
    constexpr int kLabel = 60;
    for (HWND w : {lookFor, NoteLookForLabel()})
      if (w) ShowWindow(w, fullPage ? SW_HIDE : SW_SHOW);
    // The strip ends one pixel above the list: with the list at 60 and a strip of 22 it runs from
    // 37 to 59.
    const int stripTop = l.indexY - kLookupStrip - 1;
    if (HWND label = NoteLookForLabel()) MoveWindow(label, l.indexX, stripTop + 4, kLabel, kLookupStrip - 4, TRUE);
    MoveWindow(lookFor, l.indexX + kLabel, stripTop, std::max(0, listWidth - kLabel), kLookupStrip, TRUE);
  }
  // On a full page the list is hidden and its rectangle left alone; the next layout with the list
  // shown places it afresh.
  if (!fullPage) MoveWindow(v.list, l.indexX, l.indexY, listWidth, std::max(0, bottom - l.indexY), TRUE);
  card::PlaceCompanionContainer(book, g_shares.companion, l, !fullPage);
  const int pageLeft = fullPage ? rc.left + kMargin : l.columnX;
  // With a companion area the page leaves the divider's gap below it, and the pane when open.
  const int pageHeight = !fullPage && card::BookPaneWindow(book) ? l.pageHeight : bottom - l.pageY;
  MoveWindow(v.pageWindow, pageLeft, l.pageY, std::max(0, static_cast<int>(rc.right) - kMargin - pageLeft),
             std::max(0, pageHeight), TRUE);
  MoveWindow(v.tabs, rc.left + kMargin, bottom, std::max(0, static_cast<int>(rc.right - rc.left) - 2 * kMargin),
             kTabHeight, TRUE);
}


// The vertical divider: the gap between the list and the page, over the list's height.
bool InDividerGapAt(HWND book, POINT p) {
  const NotesView& v = TheNotes();
  // A full page hides the list, so there is no gap to grab even though the list window still has a
  // rectangle.
  if (IsNotesFullPage() || !v.list || !v.pageWindow) return false;
  const RECT list = frame::ChildRectIn(book, v.list), page = frame::ChildRectIn(book, v.pageWindow);
  return p.x >= list.right && p.x < page.left && p.y >= page.top && p.y < list.bottom;
}

// The divider released at x, clamped as in the card book: the list's share of the width follows.
void MoveVerticalDivider(HWND book, int x) {
  const NotesView& v = TheNotes();
  const RECT list = frame::ChildRectIn(book, v.list), page = frame::ChildRectIn(book, v.pageWindow);
  RECT client{};
  GetClientRect(book, &client);
  x = card::ClampVerticalDivider(x, list.left, page.right);
  // The share is kept at 1 or more because 0 stands for the default width; a divider dragged far
  // left would otherwise jump back to two fifths.
  g_shares.indexPercent =
      std::max(1, card::IndexPercentAt(x, list.left, client.right - client.left, false, client.left, card::kBookMargin));
  LayOutBook(book);
  InvalidateRect(book, nullptr, TRUE);
}

void UpdateListScrollBar() {
  NotesView& v = TheNotes();
  const NotesBook& b = v.book;
  // The row count is in the upper 16 bits of the extent.
  const int rows = NoteListExtent(b) >> 16;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // The range is inclusive, so ten rows run from 0 to 9. An empty list gets 0 to 0 and no negative
  // end.
  si.nMax = std::max(0, rows - 1);
  si.nPage = static_cast<UINT>(NoteRowsPerPage());
  // The bar works within the folder: with the range starting at 40 and first row 52, the position
  // is 12.
  si.nPos = std::max(0, b.firstRow - b.rangeStart);
  SetScrollInfo(v.list, SB_VERT, &si, TRUE);
}

void ScrollListTo(int first) {
  NotesBook& b = TheNotes().book;
  const int rows = NoteListExtent(b) >> 16;
  // `first` counts from the folder's start. The last allowed value leaves a full page in view: 50
  // rows with 20 showing stop at 30, and a list shorter than the page stays at 0.
  first = std::clamp(first, 0, std::max(0, rows - NoteRowsPerPage()));
  // Already there, as when scrolling on at either end, so nothing is repainted.
  if (b.rangeStart + first == b.firstRow) return;
  b.firstRow = b.rangeStart + first;
  RepaintNoteList();
}

// The list reads the subjects of the rows it shows, one by one.
SubjectOf RowSubjects() {
  return [](const NoteIndexEntry& e) { return CachedSubjectOf(e); };
}

void PaintList(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(dc, ListFont());
  SetBkMode(dc, TRANSPARENT);
  const int h = NoteListRowHeight();
  const int rows = NoteRowsPerPage();
  const int total = NoteListExtent(TheNotes().book) >> 16;
  const int shownFirst = TheNotes().book.firstRow - TheNotes().book.rangeStart;
  HPEN line = CreatePen(PS_SOLID, 1, RGB(200, 215, 230));
  HGDIOBJ oldPen = SelectObject(dc, line);
  // Only the rows the update asks for are drawn: a switch repaints two rows, not the list.
  const int firstPainted = std::max(0, static_cast<int>(ps.rcPaint.top - rc.top) / std::max(1, h));
  const int endPainted = std::min(rows, static_cast<int>(ps.rcPaint.bottom - rc.top + h - 1) / std::max(1, h));
  // The subject is read from the page's editor because text not yet committed is missing from the
  // index, and the list is to follow the typing.
  const std::string pageSubject = EditorPlainText(TheNotes().page.subject);
  for (int r = firstPainted; r < endPainted; ++r) {
    RECT row{rc.left, rc.top + r * h, rc.right, rc.top + (r + 1) * h};
    const bool current = r + shownFirst < total && TestCurrentNoteRow(r) >= 0;
    const int position = NotePositionAtRow(r);
    // The current note's colour wins over that of a chosen one, so a note that is both shows as
    // current.
    if (current) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    else if (position >= 0 && IsNoteSelected(position)) FillRect(dc, &row, card::BookGdi().highlight);
    MoveToEx(dc, row.left, row.bottom - 1, nullptr);
    LineTo(dc, row.right, row.bottom - 1);
    // Rows past the last note still get their rule above, which carries the lines down to the
    // bottom of an unfilled list.
    if (r + shownFirst >= total) continue;
    bool marked = false;
    const std::string text = NoteListRowText(TheNotes().book, TheNotes().book.firstRow + r, pageSubject, RowSubjects(), marked);
    if (marked) {
      RECT box{row.left + 3, row.top + h / 2 - 3, row.left + 9, row.top + h / 2 + 3};
      FillRect(dc, &box, GetSysColorBrush(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    }
    SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT cell{row.left + kMarkWidth, row.top, row.right - 2, row.bottom};
    DrawTextA(dc, text.c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The pen must leave the device context before it is deleted, since an object still selected
  // cannot be.
  SelectObject(dc, oldPen);
  DeleteObject(line);
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK NoteListWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotesView& v = TheNotes();
  switch (msg) {
    case WM_PAINT:
      PaintList(hwnd);
      return 0;
    case WM_ERASEBKGND:
      // Painting fills the whole background itself, so erasing first would just add flicker.
      return 1;
    case WM_SIZE:
      UpdateListScrollBar();
      return 0;
    case WM_LBUTTONDOWN: {
      // The halves are cast to signed because coordinates can be negative when the mouse is
      // outside the window, above all during the drag handled further down.
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      const int row = p.y / NoteListRowHeight();
      const bool keys = (wp & (MK_CONTROL | MK_SHIFT)) != 0;
      // A plain click below the last note does nothing, but one with Ctrl or Shift goes on to the
      // selection code.
      if (!keys && row + v.book.firstRow - v.book.rangeStart >= (NoteListExtent(v.book) >> 16)) return 0;
      // In the 14 pixels left of the subject a plain click toggles the mark and leaves the page as
      // it is; on the current note's row it is handled as an ordinary press.
      if (!keys && p.x < kMarkWidth && TestCurrentNoteRow(row) != 1) {
        ToggleRowMark(row);
        return 0;
      }
      NoteListMouseDown(hwnd, p, wp);
      return 0;
    }
    case WM_MOUSEMOVE:
      NoteListMouseMove(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))});
      return 0;
    case WM_LBUTTONUP:
      NoteListMouseUp(hwnd, POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))}, wp);
      return 0;
    case WM_MOUSEWHEEL:
      // One wheel notch is 120, so it moves the list three rows; turning it away from the user is
      // positive and lowers the first row.
      ScrollListTo(v.book.firstRow - v.book.rangeStart - static_cast<short>(HIWORD(wp)) / 40);
      return 0;
    case WM_VSCROLL: {
      const int first = v.book.firstRow - v.book.rangeStart;
      switch (LOWORD(wp)) {
        case SB_LINEUP: ScrollListTo(first - 1); break;
        case SB_LINEDOWN: ScrollListTo(first + 1); break;
        case SB_PAGEUP: ScrollListTo(first - NoteRowsPerPage()); break;
        case SB_PAGEDOWN: ScrollListTo(first + NoteRowsPerPage()); break;
        case SB_THUMBTRACK: case SB_THUMBPOSITION: ScrollListTo(static_cast<short>(HIWORD(wp))); break;
        default: break;
      }
      return 0;
    }
    case WM_KEYDOWN:
      if (wp == VK_TAB && GetKeyState(VK_CONTROL) < 0) {
        CycleNoteFocus(hwnd);
        return 0;
      }
      if ((wp == VK_PRIOR || wp == VK_NEXT) && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_SHIFT) >= 0) {
        StepFolder(wp == VK_PRIOR ? -1 : 1);
        return 0;
      }
      // The keys StepCurrentNote takes end here; the arrow handling below runs for those it
      // leaves.
      if (StepCurrentNote(static_cast<int>(wp))) return 0;
      if (wp == VK_UP || wp == VK_DOWN) {
        const int row = v.book.currentNote - v.book.firstRow + (wp == VK_UP ? -1 : 1);
        // The list scrolls before the row is worked out, because SelectNoteRow counts from the new
        // firstRow. With 20 rows from note 30 and note 49 current, Down scrolls to 31 and selects
        // row 19, which is note 50.
        if (row < 0) ScrollListTo(v.book.firstRow - v.book.rangeStart - 1);
        else if (row >= NoteRowsPerPage()) ScrollListTo(v.book.firstRow - v.book.rangeStart + 1);
        const int target = v.book.currentNote + (wp == VK_UP ? -1 : 1);
        // At the folder's first or last note the target leaves the range and the current note
        // stays.
        if (target >= v.book.rangeStart && target < v.book.rangeEnd) SelectNoteRow(target - v.book.firstRow);
        // The focus is put back on the list so that the next arrow key arrives here again.
        SetFocus(hwnd);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// One tab per folder not marked deleted, its folder index as the parameter; a click sends the
// folder switch (4107) with it.
void BuildFolderTabs(HWND book, frame::TabStrip& strip) {
  const NotesBook& b = TheNotes().book;
  HWND target = TheNotes().commandTarget;
  strip.own.tabs.clear();
  for (std::size_t i = 0; i < b.set.folders.size(); ++i) {
    const NoteFolderEntry& f = b.set.folders[i];
    if (f.flags & kFolderDeleted) continue;
    frame::TabEntry t;
    t.label = f.name;
    t.command = 4107;
    // The tab keeps the folder's index because deleted folders leave gaps: with folder 1 of three
    // deleted, the second tab stands for folder 2.
    t.parameter = static_cast<int>(i);
    t.owner = target ? target : book;
    strip.own.tabs.push_back(std::move(t));
  }
  // The selected tab is counted among the tabs shown, not the folders; a current folder without a
  // row falls back to the first tab.
  strip.own.selected = std::max(0, FolderIndexToRow(b.set.folders, b.currentFolder));
  strip.own.font = IntlCreateTabFont(nullptr);
}

// The tabs hang from the top of the tab window, as wide as the widest name needs, with room
// for the scroll arrows kept on the right.
void LayOutFolderTabs(HWND, frame::TabStrip& strip) {
  HWND tabs = TheNotes().tabs;
  RECT rc{};
  // Before the tab window exists the rectangle stays empty and the tabs are sized without a device
  // context.
  if (tabs) GetClientRect(tabs, &rc);
  HDC dc = tabs ? GetDC(tabs) : nullptr;
  frame::SizeOwnTabs(dc, strip.own);
  if (dc) ReleaseDC(tabs, dc);
  frame::PlaceOwnTabs(strip.own, rc.left, rc.right - frame::kTabArrowsRoom, rc.top);
  strip.content = {rc.left, 0, rc.right, rc.top};
}

frame::TabStrip* FolderStrip() {
  HWND book = TheNotes().bookWindow;
  return book ? frame::BuildBookTabs(book) : nullptr;
}

void PaintTabs(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  if (const frame::TabStrip* strip = FolderStrip()) frame::PaintOwnTabs(dc, *strip);
  EndPaint(hwnd, &ps);
}

// A press on the scroll arrows moves the row by one tab (or beeps at its end).
bool FolderTabArrowsClick(HWND hwnd, POINT p) {
  frame::TabStrip* strip = FolderStrip();
  if (!strip) return false;
  const frame::TabArrowClick click = frame::ClickTabArrows(*strip, p);
  // Missed means the press was not on the arrows and the caller goes on to look for a tab; any
  // other result uses the press up, even when nothing scrolled.
  if (click == frame::TabArrowClick::Missed) return false;
  if (click == frame::TabArrowClick::Scrolled) {
    frame::LayOutBookTabs(TheNotes().bookWindow);
    InvalidateRect(hwnd, nullptr, FALSE);
  }
  return true;
}

LRESULT CALLBACK FolderTabsWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      PaintTabs(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN: {
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (FolderTabArrowsClick(hwnd, p)) return 0;
      const int index = FolderTabAt(p);
      if (index < 0) return 0;
      // With a main window the switch is posted, so it runs after this click has been handled;
      // without one it is carried out at once.
      if (HWND target = TheNotes().commandTarget) PostMessageA(target, WM_COMMAND, 4107, index);
      else NotepadCommand(4107, index);
      return 0;
    }
    case WM_RBUTTONDOWN: {
      // The folder of the tab is shown, then its rename box opens; the arrows scroll as with the
      // left button.
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (FolderTabArrowsClick(hwnd, p)) return 0;
      const int index = FolderTabAt(p);
      // The switch commits the page first, and if that fails the rename box must not open over a
      // folder that is not shown.
      if (index < 0 || !SwitchNoteFolder(index, true)) return 0;
      // FolderEditCommand takes a row among the folders shown, so the index is converted.
      FolderEditCommand(4052, FolderIndexToRow(TheNotes().book.set.folders, index));
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK NotesBookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NotesView& v = TheNotes();
  const auto layOut = [hwnd] {
    LayOutBook(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
  };
  switch (msg) {
    case WM_CREATE: {
      // The handle is stored before the children are made, since the code they run while being
      // created looks the book up through TheNotes().
      v.bookWindow = hwnd;
      v.list = CreateWindowExA(0, kListClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, 0, 0, 0, 0, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNoteListId)), v.instance, nullptr);
      v.tabs = CreateWindowExA(0, kTabsClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFolderTabsId)), v.instance, nullptr);
      // The order matters: the list and tabs must exist by the time OpenLastNotes shows a note.
      // Any failure returns -1, which makes CreateWindow destroy the book and return null.
      if (!v.list || !v.tabs || !CreateJotterPage(v.instance, hwnd) || !v.pageWindow || !CreateNotesToolbar(hwnd) ||
          !CreateNoteLookFor(hwnd))
        return -1;
      ShowWindow(v.pageWindow, SW_SHOW);
      OpenLastNotes();
      return 0;
    }
    case WM_SIZE:
      LayOutBook(hwnd);
      UpdateListScrollBar();
      return 0;
    case WM_SETFOCUS:
      FocusPageEdit(v.focusAfter);
      return 0;
    case WM_NOTIFY:
      return NotesToolbarNotify(lp);
    case WM_COMMAND:
      // A subject chosen in the look-for box's list: its note is shown.
      if (LOWORD(wp) == kLookForEditId && (HIWORD(wp) == CBN_SELCHANGE || HIWORD(wp) == CBN_DBLCLK)) {
        // The row in the look-for box is used as the hit number as it stands, so its list and the
        // search hits must keep the same order.
        const LRESULT chosen = SendMessageA(reinterpret_cast<HWND>(lp), CB_GETCURSEL, 0, 0);
        if (chosen >= 0) ShowSearchHit(static_cast<int>(chosen), true);
        return 0;
      }
      // The toolbar's buttons: the main window's commands, or the notes' own without one. The
      // toolbar's field-names button is the notebook's Insert Field.
      if (reinterpret_cast<HWND>(lp) == NotesToolbar()) {
        // Button 918 is turned into 4108, the new note command; other buttons send their own
        // number.
        const UINT command = LOWORD(wp) == 918 ? 4108 : LOWORD(wp);
        if (v.commandTarget) PostMessageA(v.commandTarget, WM_COMMAND, command, 0);
        else NotepadCommand(command, 0);
      }
      return 0;
    case WM_SETCURSOR: {
      // The companion's divider is asked first, here and in the button messages; the gap beside
      // the list is tested when it has no use for the mouse.
      if (card::CompanionDividerMouse(hwnd, v.pageWindow, g_shares.companion, IsNotesFullPage(), msg, lp, layOut))
        return TRUE;
      POINT p{};
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      if (g_shares.draggingDivider || InDividerGapAt(hwnd, p)) {
        SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      if (card::CompanionDividerMouse(hwnd, v.pageWindow, g_shares.companion, IsNotesFullPage(), msg, lp, layOut))
        return 0;
      const POINT p{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (InDividerGapAt(hwnd, p)) {
        g_shares.draggingDivider = true;
        // The capture brings the release here even when the mouse is let go outside the book.
        // Nothing is laid out during the drag; the release does it once.
        SetCapture(hwnd);
      }
      return 0;
    }
    case WM_LBUTTONUP:
      if (card::CompanionDividerMouse(hwnd, v.pageWindow, g_shares.companion, IsNotesFullPage(), msg, lp, layOut))
        return 0;
      if (g_shares.draggingDivider) {
        g_shares.draggingDivider = false;
        ReleaseCapture();
        // The position is signed because a release left of the window gives a negative x, which
        // the clamp then brings back into range.
        MoveVerticalDivider(hwnd, static_cast<short>(LOWORD(lp)));
      }
      return 0;
    case WM_SHOWWINDOW:
      // The page's drawing is switched off while the book is hidden and on again when it is shown;
      // wp is the shown flag in both messages.
      SendMessageA(v.pageWindow, WM_SETREDRAW, wp, 0);
      break;
    case card::kBookCompanionMessage:
      return card::AnswerCompanionMessage(v.pageWindow, g_shares.companion, wp, layOut);
    case WM_ERASEBKGND: {
      RECT rc{};
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_DESTROY:
      frame::ReleaseBookTabs(hwnd);
      // Clearing the handles matters because the repaint functions test them and return early once
      // the book is gone. A window that is not the current book leaves them alone.
      if (v.bookWindow == hwnd) {
        v.bookWindow = v.list = v.tabs = nullptr;
        card::ResetNotesHooks();  // the card book's lists find no notebook any more
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

bool RegisterOne(HINSTANCE instance, const char* name, WNDPROC proc, int colour) {
  WNDCLASSA existing{};
  // A class registered earlier for this instance is kept, so the book can be created again after
  // it was closed.
  if (GetClassInfoA(instance, name, &existing)) return true;
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // A system colour stands in for a brush as its number plus one, so that colour 0 is not taken
  // for no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(colour + 1));
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

HWND CreateNoteBookWindow(HINSTANCE instance, HWND parent) {
  // The rich edit library has to be loaded before the page creates its editors, whose window class
  // it registers.
  if (!LoadRichEditLibrary() || !RegisterNoteClasses(instance) ||
      !RegisterOne(instance, kListClass, NoteListWndProc, COLOR_WINDOW) ||
      !RegisterOne(instance, kTabsClass, FolderTabsWndProc, COLOR_BTNFACE))
    return nullptr;
  // The instance, the hooks, the window procedure and the tab source are all set before the window
  // is made, because WM_CREATE already uses the instance and opens the notes.
  TheNotes().instance = instance;
  InstallNoteHitHooks();  // the card book's lists reach the notes through them
  // The notebook is the notepad kind of the books' one window class.
  card::SetNoteBookProcedure(NotesBookWndProc);
  frame::SetBookTabSource(frame::kBookTabsNotes, BuildFolderTabs, LayOutFolderTabs);
  return card::CreateNoteBookOfClass(instance, parent);
}

HWND NoteBookWindow() { return TheNotes().bookWindow; }

int NotesBookIndexPercent() { return g_shares.indexPercent; }
// A closed companion pane is reported as 100, the page taking its whole column.
int NotesBookSplitPercent() { return g_shares.companion.closed ? 100 : g_shares.companion.percent; }
void SetNotesBookShares(int indexPercent, int splitPercent) {
  // A list share outside 1 to 99 goes back to the default of 0, while a split outside 1 to 100
  // leaves the present one unchanged.
  g_shares.indexPercent = indexPercent > 0 && indexPercent < 100 ? indexPercent : 0;
  if (splitPercent > 0 && splitPercent <= 100) g_shares.companion = card::CompanionSplit{splitPercent};
  // The shares may be set before the book exists; they then wait for its first layout.
  if (HWND book = NoteBookWindow()) LayOutBook(book);
}

void RepaintNoteList() {
  NotesView& v = TheNotes();
  if (!v.list) return;
  UpdateListScrollBar();
  InvalidateRect(v.list, nullptr, FALSE);
  InvalidateRect(v.tabs, nullptr, FALSE);
}

void RepaintNoteListRow(int row) {
  NotesView& v = TheNotes();
  if (!v.list) return;
  const int h = NoteListRowHeight();
  RECT rc{};
  GetClientRect(v.list, &rc);
  RECT r{rc.left, row * h, rc.right, (row + 1) * h};
  InvalidateRect(v.list, &r, FALSE);
  // The row is painted at once and does not wait for the next paint message.
  UpdateWindow(v.list);
}

void InvalidateNoteListRows(int first, int last) {
  NotesView& v = TheNotes();
  if (!v.list) return;
  // The rows may come in either order, as a note can move up or down: 7 and 3 become 3 to 7. The
  // range is then cut to the rows shown, and one wholly outside, such as -5 to -2, repaints
  // nothing.
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, NoteRowsPerPage() - 1);
  if (first > last) return;
  const int h = NoteListRowHeight();
  RECT rc{};
  GetClientRect(v.list, &rc);
  RECT r{rc.left, first * h, rc.right, (last + 1) * h};
  InvalidateRect(v.list, &r, FALSE);
}

void RebuildFolderTabs() {
  NotesView& v = TheNotes();
  if (!v.bookWindow) return;
  // The current folder may have changed to one whose tab is scrolled out of sight, so the row is
  // moved to show it.
  if (frame::TabStrip* strip = frame::BuildBookTabs(v.bookWindow)) frame::ScrollTabIntoView(v.bookWindow, strip->own.selected);
  if (v.tabs) InvalidateRect(v.tabs, nullptr, FALSE);
}

std::string NoteListRowAt(int row, bool& marked) {
  NotesView& v = TheNotes();
  return NoteListRowText(v.book, v.book.firstRow + row, EditorPlainText(v.page.subject), RowSubjects(), marked);
}

int NoteListRowHeight() {
  // Measured again whenever the list font is another one.
  static int height = 0;
  static HFONT measured = nullptr;
  if (!height || measured != ListFont()) {
    measured = ListFont();
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ListFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Four pixels are added to the font's height, so 13 gives 17. The minimum of 12 also keeps the
    // height from being 0, which the mouse code divides by.
    height = std::max(12, static_cast<int>(tm.tmHeight) + 4);
  }
  return height;
}

void ApplyNoteBookFonts(unsigned slotBits) {
  NotesView& v = TheNotes();
  if (!v.bookWindow) return;
  if (slotBits & card::kSlotNoteList) {
    // The layout comes before the repaint, which reads the rows per page again for the scroll bar.
    LayOutBook(v.bookWindow);  // the rows per page follow the row height
    RepaintNoteList();
  }
  // The subject's and text's fonts become the editors' default formats, as the note fonts box
  // makes them.
  bool page = false;
  for (const auto& [slot, subject] : {std::pair{card::kSlotNoteSubject, true}, std::pair{card::kSlotNoteText, false}}) {
    // A slot not in the bits gives null and is passed over, as is one with no face name, so its
    // present font stays.
    const card::FontSlotRecord* r = (slotBits & slot) ? card::FindFontSlot(slot) : nullptr;
    if (!r || !r->face[0]) continue;
    // The length is bounded by the field because a face name that fills it may have no ending
    // zero.
    const std::string face(r->face, ::strnlen(r->face, sizeof r->face));
    // Sizes outside 6 to 72 points are brought to the nearer end: 4 becomes 6 and 90 becomes 72.
    const int size = std::clamp<int>(r->points, 6, 72);
    WriteNoteFontSettings(subject, face, size);
    (subject ? v.subjectFace : v.bodyFace) = face;
    (subject ? v.subjectSize : v.bodySize) = size;
    page = true;
  }
  // The formats and the page layout are renewed once, after both slots, however many of them
  // changed.
  if (page) {
    SetDefaultPageFormats();
    RelayoutNotePage();
  }
}

int FolderTabAt(POINT p) {
  const frame::TabStrip* strip = FolderStrip();
  if (!strip) return -1;
  const int i = frame::BookTabAt(*strip, p);
  // The result is the folder's index in the set, taken from the tab, and not the tab's position on
  // the strip.
  return i < 0 ? -1 : strip->own.tabs[static_cast<std::size_t>(i)].parameter;
}

RECT FolderTabRect(int row) {
  const frame::TabStrip* strip = FolderStrip();
  if (!strip || row < 0 || row >= static_cast<int>(strip->own.tabs.size())) return {};
  const frame::TabEntry& t = strip->own.tabs[static_cast<std::size_t>(row)];
  // A tab with no width has no place on the strip, and gives an empty rectangle just as a row out
  // of range does.
  return t.width > 0 ? RECT{t.x, t.y, t.x + t.width, t.y + t.height} : RECT{};
}

}  // namespace notes
