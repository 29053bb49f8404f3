// Where the schedule's rows, lines and blocks lie in the pane, the layout lookups the calendar's
// editor transfers ask for, the editor's placement on a block or a free place, and the mapping
// of rows to slots with the scrolling that keeps slots in view.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "frame/MessageBoxes.h"
#include "panes/rules/ScheduleState.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"

// The single module record, built on the first call. The layout, current block, focused place and
// slot cache used below all live in it, so a change through one function is seen by the others.
ScheduleModule& Sched() {
  static ScheduleModule module;
  return module;
}

namespace {

RECT ToRect(const ScheduleRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

int ScheduleTitleBand() { return CalendarRowHeight() + 5; }

// A pane without state counts as scrolled to the top, so row and line numbers are then the same.
int ScheduleTopLine(HWND pane) {
  const LONG_PTR v = PaneGetValue(pane, kSelFirstVisible);
  return v == kNoPaneState ? 0 : static_cast<short>(v);
}

// The row counts from the first visible line, not from the start of the day. The cast to short
// keeps a negative row, which LineRow gives for a line scrolled above the top.
int ScheduleCurrentRow(HWND pane) {
  const LONG_PTR v = PaneGetValue(pane, kSelCurrent);
  return v == kNoPaneState ? 0 : static_cast<short>(LOWORD(v));
}

// The value packs two numbers: visible rows in the low word, columns in the high word.
int ScheduleVisibleRows(HWND pane) {
  const LONG_PTR v = PaneGetValue(pane, kSelRowsAndColumns);
  return v == kNoPaneState ? 0 : static_cast<short>(LOWORD(v));
}

HWND ScheduleEditor(HWND pane) {
  const LONG_PTR v = PaneGetValue(pane, kSelEditor);
  return v == kNoPaneState ? nullptr : reinterpret_cast<HWND>(v);
}

ScheduleView ScheduleViewOf(HWND pane) {
  ScheduleView view;
  const cal::PaneGrid grid = PaneGridOf(pane);
  view.rowsTop = grid.rowsTop;
  view.rowHeight = grid.rowHeight;
  view.visibleRows = grid.visibleRows;
  view.topLine = ScheduleTopLine(pane);
  // Column 2 is the text column that LayoutScheduleColumns sets. With fewer columns the text
  // fields keep their defaults.
  if (grid.columns.size() > 2) {
    view.textLeft = grid.columns[2].left;
    view.textWidth = grid.columns[2].width;
  }
  return view;
}

// The time column is sized from the row height, and the text column takes the rest up to the
// scroll bar. With row height 16, width 300 and a 17 pixel bar, u is 32: the time column is 68
// wide, and the text starts at 67 and is 216 wide, ending at 283 where the bar begins.
void LayoutScheduleColumns(HWND pane, int width, int height) {
  (void)height;
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  int u = std::max(CalendarRowHeight() * 2, 30);
  // In a narrow pane the time column shrinks with the width. At width 200 with the same bar, 183
  // is less than 7 * 32, so u becomes 25 and the text column keeps 130 pixels.
  if (width - s < 7 * u) u = width / 8;
  PaneSetColumn(pane, 0, 0, 0);
  PaneSetColumn(pane, 1, 0, 2 * u + 4);
  PaneSetColumn(pane, 2, 2 * u + 3, std::max(width - s - 2 * u - 3, 0));
  PaneSetColumn(pane, 3, width - s + 1, 0);
  // ScheduleRoomRows and UpdatePaneScroll read this value back to work out how many rows fit, so
  // the columns must be laid out before either is called.
  PaneSetValue(pane, Sched().stripHeight + ScheduleTitleBand() + 2, kSelRowsTop);
}

// Whole rows that fit under the title band: a client height of 400 with rows from 40 at height 16
// gives 22. The result is 0 in list mode or without pane state, and goes to BuildScheduleLines as
// the room.
int ScheduleRoomRows(HWND pane) {
  if (!pane || ScheduleListMode()) return 0;
  RECT rc{};
  GetClientRect(pane, &rc);
  const LONG_PTR rowsTop = PaneGetValue(pane, kSelRowsTop);
  if (rowsTop == kNoPaneState) return 0;
  return std::max((rc.bottom - static_cast<int>(rowsTop)) / std::max(CalendarRowHeight(), 1), 0);
}

namespace {

const ScheduleSlotUse& ShownDaySlotUse() {
  ScheduleModule& m = Sched();
  // The cache is keyed by a full copy of the day, so a change to the day's text causes a new
  // reading without anyone having to reset it.
  if (m.slotUseRead && m.slotUseOf == m.day) return m.slotUse;
  // Reading may mend a damaged block of the day: what was read is the day after that.
  m.slotUse = ReadScheduleSlotUse(m.day);
  try {
    m.slotUseOf = m.day;
    m.slotUseRead = true;
  } catch (const std::bad_alloc&) {
    // Without memory for the copy only the caching is lost: the slot use just read is still
    // returned, and the next call reads again.
    m.slotUseRead = false;
  }
  return m.slotUse;
}

}  // namespace

// Builds the lines anew for the present room and compares them with the shown ones, changing
// nothing in the layout. The line counts are compared first, so the element comparison stays
// within the used part of both arrays.
bool ScheduleLinesFitRoom(HWND pane) {
  ScheduleModule& m = Sched();
  ScheduleLayout fresh;
  BuildScheduleLines(fresh, ShownDaySlotUse(), CurrentScheduleSettings(), ScheduleRoomRows(pane));
  return fresh.lineCount == m.layout.lineCount &&
         std::equal(fresh.lines.begin(), fresh.lines.begin() + fresh.lineCount, m.layout.lines.begin(),
                    [](const ScheduleLine& a, const ScheduleLine& b) { return a.slot == b.slot && a.onInterval == b.onInterval; });
}

// Builds into a fresh layout and moves it in only on success, so after a 0 the old lines and
// blocks still stand.
int RebuildScheduleLayout() {
  ScheduleModule& m = Sched();
  ScheduleLayout fresh;
  if (!BuildScheduleLines(fresh, ShownDaySlotUse(), CurrentScheduleSettings(), ScheduleRoomRows(m.pane))) return 0;
  LayoutScheduleBlocks(fresh, m.day, true);
  m.layout = std::move(fresh);
  // Block numbers belong to one layout. Callers that need the current block must find it again by
  // line and entry, as PlaceScheduleEditor and RepositionScheduleEditor do.
  m.layout.currentBlock = -1;
  if (m.pane) PaneSetValue(m.pane, std::max(m.layout.lineCount, 1), kSelRowCount);
  return 1;
}

int RowSlot(HWND pane, int row) { return ScheduleLineSlot(Sched().layout, ScheduleTopLine(pane) + row); }

int LineRow(HWND pane, int line) { return line - ScheduleTopLine(pane); }

// ---- times of slots --------------------------------------------------------------------------

namespace {
// The texts of the 96 slot times, made once per settings load: the time column draws every line
// at every paint.
std::array<std::string, 96>& SlotTimeTexts() {
  static std::array<std::string, 96> texts;
  return texts;
}
}  // namespace

void ForgetSlotTimeTexts() {
  // An empty text means not made yet, so clearing is enough for FormatSlotTime to format each time
  // again when it is next asked for.
  for (std::string& t : SlotTimeTexts()) t.clear();
}

// The caller's buffer must hold the text and its closing zero, at most INTL_DATE_TEXT_MAX
// characters. A slot outside 0 to 95 gives an empty text.
void FormatSlotTime(char* out, int slot) {
  if (slot < 0 || slot > 95) {
    out[0] = '\0';
    return;
  }
  std::string& cached = SlotTimeTexts()[static_cast<std::size_t>(slot)];
  if (cached.empty()) {
    TimeFields f{};
    f.tm_year = 90;
    f.tm_mon = 1;
    f.tm_mday = 1;
    // Four slots make an hour: slot 37 is hour 9 and minute 15, slot 95 is 23:45. The date is
    // fixed because only the time is formatted.
    f.tm_hour = slot / 4;
    f.tm_min = (slot % 4) * 15;
    f.tm_isdst = -1;
    const TimeValue t = ZnMakeTime(&f);
    char text[INTL_DATE_TEXT_MAX] = {0};
    IntlFormatDateTime(text, t, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE);
    cached = text;
  }
  std::memcpy(out, cached.c_str(), cached.size() + 1);
}

// Finds the line whose slot range holds the present time, or -1 when the date is another one or
// the time lies outside the lines. At 14:40 the slot is 2 + 56 = 58, so with lines at 56, 58 and
// 60 the second is chosen.
int CurrentTimeLine(TimeValue date) {
  const TimeValue now = cal::CalendarNow();
  if (cal::CompareDates(date, now) != 0) return -1;
  const TimeFields* f = ZnLocalTime(&now);
  if (!f) return -1;
  const int s = f->tm_min / 15 + f->tm_hour * 4;
  const ScheduleLayout& l = Sched().layout;
  for (int i = 0; i + 1 < l.lineCount; ++i)
    if (l.lines[static_cast<std::size_t>(i)].slot <= s && l.lines[static_cast<std::size_t>(i) + 1].slot > s) return i;
  const int last = std::max(l.lineCount - 1, 0);
  // The last line has no successor to bound it, so it covers its own slot and the next one: a last
  // line at slot 68 (17:00) matches until 17:29, and from 17:30 the answer is -1.
  if (l.lineCount > 0 && l.lines[static_cast<std::size_t>(last)].slot <= s &&
      l.lines[static_cast<std::size_t>(last)].slot + 1 >= s)
    return last;
  return -1;
}

int ScrollToCurrentTime(HWND pane, TimeValue date) {
  if (!PaneStateHandle(pane)) return 0;
  int line = CurrentTimeLine(date);
  if (line < 0) line = 0;
  const int first = line > 1 ? line - 1 : line;
  const int rows = ScheduleVisibleRows(pane);
  const int count = Sched().layout.lineCount;
  const int top = std::max(std::min(first, count - rows), 0);
  PaneSetValue(pane, top, kSelFirstVisible);
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(line - top), kScheduleTextColumn), kSelCurrent);
  PaneSetValue(pane, std::max(count, 1), kSelRowCount);
  HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar));
  if (bar && reinterpret_cast<LONG_PTR>(bar) != kNoPaneState) {
    SetScrollRange(bar, SB_CTL, 0, std::max(count - rows, 0), FALSE);
    SetScrollPos(bar, SB_CTL, top, FALSE);
  }
  return 1;
}

// The pane keeps its own size: the calendar's layout gives it its rectangle, so a short day only
// shows fewer lines (the rest of the rows area stays plain).
int UpdatePaneScroll(HWND pane, DWORD slots) {
  const ScheduleLayout& l = Sched().layout;
  const int low = static_cast<short>(LOWORD(slots)), high = static_cast<short>(HIWORD(slots));
  int i = 0, j = 0;
  for (int k = 0; k < l.lineCount; ++k) {
    if (l.lines[static_cast<std::size_t>(k)].slot <= low) ++i;
    if (l.lines[static_cast<std::size_t>(k)].slot <= high) ++j;
  }
  PaneSetValue(pane, std::max(l.lineCount, 1), kSelRowCount);
  RECT rc;
  GetClientRect(pane, &rc);
  const int h = CalendarRowHeight();
  const int rowsTop = static_cast<int>(PaneGetValue(pane, kSelRowsTop));
  const int room = std::max((rc.bottom - rowsTop) / h, 0);
  int top = std::max(j - 1, 0);
  const int e = std::max(i - 1, 0);
  int rows = room;
  if (l.lineCount < room) {
    rows = l.lineCount;
    top = 0;
  } else if (top + rows > l.lineCount) {
    // Pulls the top back so the last page is full: with 40 lines, 12 rows and a wanted top of 35,
    // the top becomes 28.
    top = l.lineCount - rows;
  } else if (top + rows < i) {
    top = std::max(e - rows, 0);
  }
  // The column count shares this value with the rows, so it is read first and written back
  // unchanged.
  const WORD columns = static_cast<WORD>(HIWORD(PaneGetValue(pane, kSelRowsAndColumns)));
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(rows), columns), kSelRowsAndColumns);
  PaneSetValue(pane, top, kSelFirstVisible);
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(e - top), kScheduleTextColumn), kSelCurrent);
  HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar));
  if (bar && reinterpret_cast<LONG_PTR>(bar) != kNoPaneState) {
    SetScrollRange(bar, SB_CTL, 0, std::max(l.lineCount - rows, 0), FALSE);
    SetScrollPos(bar, SB_CTL, top, TRUE);
  }
  return 0;
}

// ---- the editor's place ----------------------------------------------------------------------

RECT EditorRectInPane(HWND pane) {
  RECT r{};
  HWND editor = ScheduleEditor(pane);
  if (!editor || !IsWindowVisible(editor)) return r;
  GetWindowRect(editor, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ScreenToClient(pane, &tl);
  ScreenToClient(pane, &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

namespace {

// The black frame around the editor is drawn on the pane, outside the editor: when the editor
// leaves its place, the pane paints that place again at once, or the old frame stays behind as a
// second, empty editor box.
void RepaintLeftPlace(HWND pane, const RECT& old) {
  if (old.right <= old.left || old.bottom <= old.top) return;
  const RECT now = EditorRectInPane(pane);
  if (EqualRect(&now, &old)) return;
  // The frame lies one pixel outside the editor on each side, so the area to repaint grows by that
  // pixel.
  RECT frame{old.left - 1, old.top - 1, old.right + 1, old.bottom + 1};
  InvalidateRect(pane, &frame, FALSE);
  UpdateWindow(pane);
}

void MoveEditorInto(HWND pane, const SchedulePlace& place) {
  HWND editor = ScheduleEditor(pane);
  if (!editor) return;
  // The old place must be read before the editor is moved or hidden, or there would be nothing
  // left to tell where the old frame was.
  const RECT old = EditorRectInPane(pane);
  ScheduleRect r;
  // A width of 255 marks no place and 0 a place without room. In both cases, in list mode and when
  // the block has no rectangle, the editor is shrunk to nothing and hidden.
  if (ScheduleListMode() || place.width == 255 || place.width == 0 ||
      !ScheduleBlockRect(ScheduleViewOf(pane), place, &r)) {
    MoveWindow(editor, 0, 0, 0, 0, TRUE);
    ShowWindow(editor, SW_HIDE);
    RepaintLeftPlace(pane, old);
    return;
  }
  MoveWindow(editor, r.left + 1, r.top + 1, std::max(r.right - r.left - 2, 1), std::max(r.bottom - r.top - 2, 1), TRUE);
  // The old place is painted before the new frame is drawn, because this repaint could otherwise
  // wipe the new frame where the two places overlap.
  RepaintLeftPlace(pane, old);
  if (HDC dc = GetDC(pane)) {
    RECT frame = ToRect(r);
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(pane, dc);
  }
  HWND focus = GetFocus();
  // Focus moves to the editor only if the pane or one of its children already had it, so
  // repositioning does not take the keyboard from another window.
  const bool paneHadFocus = focus && (focus == pane || IsChild(pane, focus));
  ShowWindow(editor, frame::ModalFlag() ? SW_HIDE : SW_SHOW);
  if (paneHadFocus) SetFocus(editor);
}

}  // namespace

// Chooses the editor's place in one of three ways: by point at 0,0 it keeps the last place, by any
// other point it takes the block hit, and otherwise it looks for a free column in the row. Typed
// text must be committed beforehand, as a found place empties the editor. Returns 1 when a place
// was found.
int PlaceScheduleEditor(HWND pane, int x, int y, int row, bool byPoint) {
  ScheduleModule& m = Sched();
  const int oldRow = ScheduleCurrentRow(pane);
  const ScheduleView view = ScheduleViewOf(pane);
  int found = 0;
  // This value stands for no place. MoveEditorInto hides the editor when given it.
  SchedulePlace place{0, 0, 0, 0, 255, 0};
  if (byPoint && x == 0 && y == 0) {
    // Keeps the last focused place.
    place = m.focused;
    // The row is worked out again from the place's line, since the pane may have scrolled since
    // the place was focused.
    row = place.width == 255 ? row : LineRow(pane, place.firstLine);
    found = place.width != 255 && place.width != 0;
    m.layout.currentBlock = place.entry != 255 ? FindScheduleBlock(m.layout, place.firstLine, place.entry) : -1;
  } else {
    int n = -1;
    if (byPoint) {
      const DWORD hit = PaneRowFromPoint(pane, x, y);
      // A point outside the rows leaves the caller's row in force.
      if (hit != 0xFFFFFFFFu && LOWORD(hit) != 0xFFFF) row = LOWORD(hit);
      n = HitTestScheduleBlock(m.layout, view, x, y);
    }
    if (n >= 0) {
      place = m.layout.blocks[static_cast<std::size_t>(n)];
      // A block can span several lines. A hit on any of them makes its first line the current row.
      row = LineRow(pane, place.firstLine);
      m.layout.currentBlock = n;
      found = 1;
    } else {
      m.layout.currentBlock = -1;
      found = FindFreeScheduleColumn(m.layout, view, &place, row);
      if (!found) place = SchedulePlace{0, 0, 0, 0, 255, 0};
    }
  }
  m.freePlaceFound = found != 0;
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(row), kScheduleTextColumn), kSelCurrent);
  m.focused = place;
  if (found) {
    if (HWND editor = ScheduleEditor(pane)) {
      // The editor is emptied even on an existing entry's block. Filling it with the entry is left
      // to the CalMsgEditRow that ShowEditorOnBlock sends.
      Sched().typed = ScheduleEntry{};
      SetWindowTextA(editor, "");
      SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    }
  }
  MoveEditorInto(pane, found ? place : SchedulePlace{0, 0, 0, 0, 255, 0});
  if (oldRow != row) DrawScheduleTimeCell(pane, oldRow, FALSE);
  DrawScheduleTimeCell(pane, row, TRUE);
  return found;
}

int ShowEditorOnBlock(HWND pane, int n) {
  ScheduleModule& m = Sched();
  if (n < 0 || n >= static_cast<int>(m.layout.blocks.size())) return 0;
  // The place is copied, since a reference into the blocks would dangle if handling the message
  // below replaced the layout.
  const SchedulePlace place = m.layout.blocks[static_cast<std::size_t>(n)];
  const int oldRow = ScheduleCurrentRow(pane);
  m.focused = place;
  m.layout.currentBlock = n;
  m.freePlaceFound = true;
  const int row = LineRow(pane, place.firstLine);
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(row), kScheduleTextColumn), kSelCurrent);
  MoveEditorInto(pane, place);
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(row), place.entry);
  // Set a second time because a rebuild or a new editor placement during the message would have
  // changed the current block.
  m.layout.currentBlock = n;
  if (oldRow != row) DrawScheduleTimeCell(pane, oldRow, FALSE);
  DrawScheduleTimeCell(pane, row, TRUE);
  return 1;
}

// Sends the current row and the current block's entry along with the request. It must therefore
// run before a rebuild or a move of the selection, while both still belong to the text in the
// editor.
int CommitScheduleEditor(HWND pane) {
  const int entry = ScheduleBlockEntry(Sched().layout, Sched().layout.currentBlock);
  return static_cast<int>(SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(ScheduleCurrentRow(pane)),
                                       static_cast<LPARAM>(entry)));
}

void MarkScheduleModified(HWND pane) {
  PaneSetValue(pane, 1, kSelModified);
  MarkCalendarPaneModified(13001);
}

// Results other than -99 and -1, such as the -2 some commands pass, share the last message. An
// insertId of 0 leaves the inserted text empty.
void ShowScheduleStoreError(HWND pane, int result, UINT insertId) {
  const std::string insert = insertId ? cal::CalendarText(insertId) : std::string();
  if (result == -99)
    CalMessageBox(pane, RID_STRING(13627), insert.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  else if (result == -1)
    CalMessageBox(pane, RID_STRING(13603), insert.c_str(), MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
  else
    CalMessageBox(pane, RID_STRING(13604), insert.c_str(), MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
}

// Puts the editor back on its place after lines or scrolling changed, without touching its text.
// The block is looked up by line and entry because its column or width may differ now; if it is
// gone, the old place is kept.
void RepositionScheduleEditor(HWND pane) {
  ScheduleModule& m = Sched();
  if (m.focused.entry != 255) {
    const int n = FindScheduleBlock(m.layout, m.focused.firstLine, m.focused.entry);
    if (n >= 0) m.focused = m.layout.blocks[static_cast<std::size_t>(n)];
  }
  if (m.focused.width != 255 && m.focused.width != 0)
    PaneSetValue(pane, MAKELONG(static_cast<WORD>(LineRow(pane, m.focused.firstLine)), kScheduleTextColumn), kSelCurrent);
  MoveEditorInto(pane, m.focused);
}

// Brings the focused place in line with a row and entry without clearing the editor. Entries run
// from 0 to 2; another number, or an entry with no block on that line, leads to a free column of
// the row.
void SyncScheduleEditorPlace(HWND pane, int row, int entry) {
  ScheduleModule& m = Sched();
  const int line = ScheduleTopLine(pane) + row;
  const int n = entry >= 0 && entry <= 2 ? FindScheduleBlock(m.layout, line, entry) : -1;
  SchedulePlace place{0, 0, 0, 0, 255, 0};
  if (n >= 0) {
    place = m.layout.blocks[static_cast<std::size_t>(n)];
  } else if (!FindFreeScheduleColumn(m.layout, ScheduleViewOf(pane), &place, row)) {
    place = SchedulePlace{0, 0, 0, 0, 255, 0};
  }
  m.layout.currentBlock = n;
  m.freePlaceFound = place.width != 255;
  // The editor is moved only when the place differs, which spares the repainting and focus
  // handling in MoveEditorInto.
  const bool moved = place.firstLine != m.focused.firstLine || place.column != m.focused.column ||
                     place.width != m.focused.width || place.entry != m.focused.entry;
  m.focused = place;
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(row), kScheduleTextColumn), kSelCurrent);
  if (moved) MoveEditorInto(pane, place);
}
