// The list panes' shared state and children, their geometry, scrolling and title band.
#include "calendar/ListPaneState.h"

#include <algorithm>
#include <cstring>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/ResourceIds.h"

// Keeps the state block behind a calendar pane window, creates and places the pane's child
// controls, and scrolls its rows. AllocPaneState has to succeed first, because the block is
// reached through window long 0 by the functions that need it. Row numbers such as currentRow are
// relative to firstVisible, so scrolling and resizing shift them through ShiftRelativeRows. Scroll
// requests end in ScrollToFirst, which updates the block under its lock and then works from a
// fresh copy to move the scroll bar, place the editor and repaint. The scroll bar, editor and
// drop-down start with zero size and are placed later.
LRESULT CALLBACK EditBoxWndSubProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxWndSubProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

HLOCAL StateHandle(HWND pane) { return PaneStateHandle(pane); }

// Keeps the current row and this pane's selection ends on their absolute rows after the first
// visible row moved by `delta`.
void ShiftRelativeRows(HWND pane, ListPaneState& s, int delta) {
  // With first row 10 and current row 3 the absolute row is 13; scrolling to 12 gives delta 2 and
  // current row 1, still 13. The result may be negative or past the visible rows, and
  // PanePlaceEditor then hides the editor.
  s.currentRow = static_cast<std::int16_t>(s.currentRow - delta);
  PaneSelection& sel = CurrentPaneSelection();
  // The selection is shared between panes, so its ends move only when it belongs to the pane that
  // scrolled.
  if (sel.pane == pane) {
    sel.movingEnd = static_cast<std::int16_t>(sel.movingEnd - delta);
    sel.anchor = static_cast<std::int16_t>(sel.anchor - delta);
  }
}

// Moves the first visible row, keeping the relative rows, and redraws: 1 when it moved.
int ScrollToFirst(HWND pane, int first, bool limitCurrent) {
  int moved = 0;
  WithState(pane, [&](ListPaneState& s) {
    // PaneScrollTo can pass a negative row when a negative row is asked for, so the lower bound is
    // kept here.
    first = std::max(first, 0);
    const int delta = first - s.firstVisible;
    if (delta == 0) return;
    ShiftRelativeRows(pane, s, delta);
    s.firstVisible = static_cast<std::int16_t>(first);
    if (limitCurrent) {
      // The shift leaves the absolute row unchanged, so this applies when it was already below
      // zero: first row 5 with current row -7 becomes -5, absolute row 0.
      if (s.firstVisible + s.currentRow < 0) s.currentRow = static_cast<std::int16_t>(-s.firstVisible);
      if (s.currentRow > s.rowCount) s.currentRow = s.rowCount;
    }
    moved = 1;
  });
  if (!moved) return 0;
  // The copy is taken after WithState has unlocked the block, so the window calls below run
  // without a pointer into it, and PanePlaceEditor can lock it again.
  ListPaneState s;
  ReadPaneState(pane, s);
  if (s.scrollBar) SetScrollPos(s.scrollBar, SB_CTL, s.firstVisible, TRUE);
  PanePlaceEditor(pane, 0);
  RECT rc;
  GetClientRect(pane, &rc);
  // The repaint starts at rowsTop, which leaves the title band alone.
  rc.top = s.rowsTop;
  InvalidateRect(pane, &rc, TRUE);
  return 1;
}

}  // namespace

HLOCAL PaneStateHandle(HWND pane) {
  // A null or destroyed window gives no handle, and neither does one before AllocPaneState or
  // after FreePaneState. WithState turns that into false, so late messages to a dying pane fall
  // through.
  if (!pane || !IsWindow(pane)) return nullptr;
  return reinterpret_cast<HLOCAL>(GetWindowLongPtrA(pane, 0));
}

bool AllocPaneState(HWND pane) {
  // The zero fill takes the place of ListPaneState's member initializers, which do not run here.
  // That works because their defaults are all zero or null; a new member with another default
  // would need setting by hand. Call this once per window, since an earlier handle would be
  // overwritten and not freed.
  HLOCAL handle = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(ListPaneState));
  if (!handle) return false;
  SetWindowLongPtrA(pane, 0, reinterpret_cast<LONG_PTR>(handle));
  return true;
}

void FreePaneState(HWND pane) {
  HLOCAL handle = StateHandle(pane);
  if (!handle) return;
  HLOCAL columns = nullptr;
  // The column table's handle lives inside the block, so it is fetched before the block is freed.
  // Clearing window long 0 at the end keeps later calls from locking a freed handle.
  WithState(pane, [&](ListPaneState& s) { columns = s.columns; });
  if (columns) LocalFree(columns);
  LocalFree(handle);
  SetWindowLongPtrA(pane, 0, 0);
}

bool ReadPaneState(HWND pane, ListPaneState& out) {
  return WithState(pane, [&](ListPaneState& s) { out = s; });
}

int PaneInitColumns(HWND pane, int n) {
  if (n < 0) return 0;
  // One entry more than n is allocated, while the stored count stays n. The entries are zero until
  // PaneSetColumn fills them.
  HLOCAL table = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(cal::PaneColumn) * static_cast<std::size_t>(n + 1));
  if (!table) return 0;
  if (!PaneSetValue(pane, reinterpret_cast<LONG_PTR>(table), kSelColumns)) {
    // Until the state accepts the table nothing else owns it, so it is freed here. Once stored, it
    // belongs to the state and FreePaneState releases it.
    LocalFree(table);
    return 0;
  }
  // The count travels in the high word, with zero in the low word. It is stored after the table,
  // so a count above zero does not precede the memory it describes.
  return PaneSetValue(pane, MAKELONG(0, static_cast<WORD>(n)), kSelRowsAndColumns);
}

int PaneSetColumn(HWND pane, int index, int left, int width) {
  int done = 0;
  WithState(pane, [&](ListPaneState& s) {
    // The index is checked against the column count, so the spare last entry cannot be written
    // from here. A refused index returns 0 and changes nothing.
    if (!s.columns || index < 0 || index >= s.columnCount) return;
    auto* cols = static_cast<cal::PaneColumn*>(LocalLock(s.columns));
    if (!cols) return;
    cols[index] = cal::PaneColumn{static_cast<std::int16_t>(left), static_cast<std::int16_t>(width)};
    LocalUnlock(s.columns);
    done = 1;
  });
  return done;
}

// Copies the geometry, so the caller holds no lock. A pane without state or column table gives an
// empty column list, which callers must rule out before indexing it.
cal::PaneGrid PaneGridOf(HWND pane) {
  cal::PaneGrid grid;
  grid.rowHeight = CalendarRowHeight();
  RECT rc{};
  GetClientRect(pane, &rc);
  grid.clientWidth = rc.right;
  grid.clientHeight = rc.bottom;
  WithState(pane, [&](ListPaneState& s) {
    grid.rowsTop = s.rowsTop;
    grid.visibleRows = s.visibleRows;
    if (!s.columns) return;
    auto* cols = static_cast<cal::PaneColumn*>(LocalLock(s.columns));
    if (!cols) return;
    grid.columns.assign(cols, cols + std::max<int>(s.columnCount, 0));
    LocalUnlock(s.columns);
  });
  return grid;
}

int PaneCreateScrollBar(HWND pane, int childId) {
  const std::string cls = cal::CalendarText(RID_STRING(13706));
  HWND bar = CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 0, 0, pane,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), nullptr, nullptr);
  // The bar has no size yet; PaneSizeScrollBar gives it its place once the pane's size is known.
  return bar && PaneSetValue(pane, reinterpret_cast<LONG_PTR>(bar), kSelScrollBar) ? 1 : 0;
}

int PaneCreateEditor(HWND pane, int childId, HFONT font) {
  const std::string cls = cal::CalendarText(RID_STRING(13704));
  HWND editor = CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | WS_CLIPSIBLINGS,
                                0, 0, 0, 0, pane, reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), nullptr, nullptr);
  if (!editor) return 0;
  if (font) SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SendMessageA(editor, EM_LIMITTEXT, 234, 0);
  // SetWindowLongPtrA hands back the previous window procedure, which is kept in the state under
  // kSelOldEditorProc. A null result means the subclassing failed, and the function then returns
  // 0.
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditBoxWndSubProc)));
  return old && PaneSetValue(pane, reinterpret_cast<LONG_PTR>(editor), kSelEditor) &&
                 PaneSetValue(pane, reinterpret_cast<LONG_PTR>(old), kSelOldEditorProc)
             ? 1
             : 0;
}

void FillColumnChoiceList(HWND list) {
  // The list sorts its names: each item keeps its column (offset from 13050) as its data.
  for (UINT offset : {0u, 1u, 2u, 3u, 5u}) {
    // CB_ADDSTRING returns the position the sorted list chose, or a negative error. The data must
    // go to that position and not to the loop's offset; later insertions move an item together
    // with its data.
    const LRESULT at =
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(cal::CalendarText(RID_STRING(13040) + offset).c_str()));
    if (at >= 0) SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(offset));
  }
}

int ColumnOfChoice(HWND list, int index) {
  if (!list || index < 0) return 0;
  // An index that does not exist gives CB_ERR, which is -1 and ends as 0. Data 3 answers column
  // 13053.
  const LRESULT offset = SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
  return offset >= 0 && offset <= 5 ? 13050 + static_cast<int>(offset) : 0;
}

void SelectColumnChoice(HWND list, int column) {
  if (!list) return;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  // Sorting makes an item's position unrelated to its column, so the items are searched by their
  // data. When none matches, the selection stays as it was.
  for (LRESULT i = 0; i < count; ++i)
    if (ColumnOfChoice(list, static_cast<int>(i)) == column) {
      SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
}

int PaneCreateCombo(HWND pane, int childId, HFONT font) {
  const std::string cls = cal::CalendarText(RID_STRING(13703));
  HWND combo = CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 0, 0, pane,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), nullptr, nullptr);
  if (!combo) return 0;
  if (font) SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The list is filled before the subclass goes in, so these messages still reach the control's
  // own procedure.
  FillColumnChoiceList(combo);
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboBoxWndSubProc)));
  return old && PaneSetValue(pane, reinterpret_cast<LONG_PTR>(combo), kSelColumnList) &&
                 PaneSetValue(pane, reinterpret_cast<LONG_PTR>(old), kSelOldColumnListProc)
             ? 1
             : 0;
}

int PaneCreateDatePicker(HWND pane, int childId) {
  // The control classes must be registered before the window is created. The picker is made
  // without WS_VISIBLE and so starts hidden.
  RegisterDateControlClasses();
  const std::string cls = cal::CalendarText(RID_STRING(13709));
  HWND picker = CreateWindowExA(0, cls.c_str(), "", WS_CHILD | WS_TABSTOP | 0x91, 0, 0, 0, 0, pane,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), nullptr, nullptr);
  if (!picker) return 0;
  SendMessageA(picker, DCM_SETVALUE, DCP_MINUTE, 0);
  SendMessageA(picker, DCM_SETVALUE, DCP_HOUR, 0);
  if (HFONT font = frame::Frame().controlFont) SendMessageA(picker, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return PaneSetValue(pane, reinterpret_cast<LONG_PTR>(picker), kSelDatePicker) ? 1 : 0;
}

int PanePlaceCombo(HWND pane, int clientWidth) {
  ListPaneState s;
  if (!ReadPaneState(pane, s) || !s.columnList || !s.columns || s.columnCount < 1) return 0;
  HWND combo = s.columnList;
  SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
  const int rowHeight = CalendarRowHeight();
  const int bandHeight = rowHeight + 5;
  // The band needs one row height plus 5: with rows of 17 pixels, a rowsTop below 22 counts as no
  // band and the drop-down shrinks to nothing.
  if (s.rowsTop < bandHeight) {
    // No title band to sit in (beside the card book or the notepad).
    MoveWindow(combo, 0, 0, 0, 0, FALSE);
    return 1;
  }
  const cal::PaneGrid grid = PaneGridOf(pane);
  // PaneGridOf copies just the counted columns, so back() is the last real column and not the
  // table's spare entry.
  const int x = grid.columns.back().left;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(combo, WM_GETFONT, 0, 0));
  HDC dc = GetDC(combo);
  // WM_GETFONT returns null for a control that uses the system font, so that font is measured
  // instead.
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  // For a drop-down combo the height given here includes the opened list, hence six text lines: a
  // 13-pixel font gives 84. With rowsTop 22 and a band of 22 the top edge is at 1.
  MoveWindow(combo, x, s.rowsTop - bandHeight + 1, std::max(clientWidth - x, 0), (tm.tmHeight + 1) * 6, TRUE);
  // Item -1 means the closed selection field, whose height is set apart from the list items: 13
  // for rows of 17.
  SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), std::max(rowHeight - 4, 1));
  ShowWindow(combo, SW_SHOW);
  return 1;
}

int PaneSizeScrollBar(HWND pane, LPARAM size) {
  const int width = LOWORD(size), height = HIWORD(size);
  ListPaneState s;
  if (!ReadPaneState(pane, s) || !s.columns || !s.scrollBar) return 0;
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  MoveWindow(s.scrollBar, width - barWidth, s.rowsTop, barWidth, std::max(height - s.rowsTop, 0), TRUE);
  bool repaint = false;
  WithState(pane, [&](ListPaneState& st) {
    const int rowHeight = CalendarRowHeight();
    // Counts whole rows below the band: height 200, rowsTop 22 and rows of 17 give 178 / 17 = 10.
    // The row height must already be set, since it is the divisor.
    st.visibleRows = static_cast<std::int16_t>(std::max((height - st.rowsTop) / rowHeight, 0));
    int first = st.firstVisible;
    if (st.rowCount < st.visibleRows) {
      st.visibleRows = st.rowCount;
      first = 0;
    } else if (first + st.visibleRows > st.rowCount) {
      // Pulls the first row back so that no space is left after the last one: 12 rows, 10 visible
      // and first row 5 give 2.
      first = st.rowCount - st.visibleRows;
      repaint = true;
    }
    ShiftRelativeRows(pane, st, first - st.firstVisible);
    st.firstVisible = static_cast<std::int16_t>(first);
    // Refreshes the copy while the block is locked, so the scroll bar calls below use the new
    // counts.
    s = st;
  });
  SetScrollRange(s.scrollBar, SB_CTL, 0, std::max(s.rowCount - s.visibleRows, 0), FALSE);
  SetScrollPos(s.scrollBar, SB_CTL, s.firstVisible, TRUE);
  if (repaint) InvalidateRect(pane, nullptr, TRUE);
  return 1;
}

int PanePlaceEditor(HWND pane, DWORD position) {
  // A position of 0 means "keep the current cell"; other values are stored as the new current cell
  // before the editor is placed.
  if (position) PaneSetValue(pane, static_cast<LONG_PTR>(position), kSelCurrent);
  ListPaneState s;
  if (!ReadPaneState(pane, s) || !s.editor) return 0;
  // The current row is relative, so scrolling can take it above or below the visible rows. The
  // editor is then hidden and the call still counts as a success.
  if (s.currentRow < 0 || s.currentRow >= s.visibleRows || s.currentColumn >= s.columnCount) {
    ShowWindow(s.editor, SW_HIDE);
    MoveWindow(s.editor, 0, 0, 0, 0, FALSE);
    return 1;
  }
  const cal::PaneGrid grid = PaneGridOf(pane);
  const cal::PaneColumn col = grid.columns[static_cast<std::size_t>(std::max<int>(s.currentColumn, 0))];
  const int rowHeight = grid.rowHeight;
  // Leaves the cell's edges free: relative row 2 with rows of 17 and rowsTop 22 puts the editor at
  // y 58, 14 pixels high.
  MoveWindow(s.editor, col.left + 1, s.currentRow * rowHeight + s.rowsTop + 2, col.width - 2, rowHeight - 3, TRUE);
  ShowWindow(s.editor, SW_SHOW);
  // Focus passes on only when the pane itself holds it, so placing the editor does not pull focus
  // from another window. With several rows selected the pane keeps it.
  if (GetFocus() == pane && !PaneHasMultiRowSelection(pane)) SetFocus(s.editor);
  return 1;
}

void PaneRowsRect(HWND pane, int a, int b, RECT* out) {
  ListPaneState s{};
  ReadPaneState(pane, s);
  GetClientRect(pane, out);
  const int rowHeight = CalendarRowHeight();
  // Rows run from a up to but not including b, relative to the first visible row, and -1 means
  // through the last visible one. Rows 1 to 3 with rowsTop 22 and height 17 cover y 39 to 73.
  if (b == -1 || b > s.visibleRows) b = s.visibleRows;
  out->top = std::max(a, 0) * rowHeight + s.rowsTop;
  out->bottom = s.rowsTop + b * rowHeight;
}

void InvalidatePaneRows(HWND pane, int a, int b) {
  RECT rc;
  PaneRowsRect(pane, a, b, &rc);
  InvalidateRect(pane, &rc, FALSE);
}

void InvalidatePaneHeader(HWND pane) {
  ListPaneState s{};
  ReadPaneState(pane, s);
  RECT rc;
  GetClientRect(pane, &rc);
  // The outer e pixels at the left, top and right stay out of the repaint; the inset depends on
  // whether the pane sits directly in the calendar window.
  const int e = GetParent(pane) == Cal().window ? 2 : 4;
  RECT band{rc.left + e, e, rc.right - e, s.rowsTop - 1};
  InvalidateRect(pane, &band, TRUE);
}

void MapClientPoint(HWND from, HWND to, POINT* point) {
  ClientToScreen(from, point);
  ScreenToClient(to, point);
}

int PaneHasFocus(HWND pane) {
  HWND focus = GetFocus();
  if (!focus) return 0;
  // Focus in the pane's editor counts as the pane's own; focus in another child, such as the
  // drop-down, does not.
  return focus == pane || (GetParent(focus) == pane && focus == reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor))) ? 1 : 0;
}

int PaneFocusEditor(HWND pane) {
  ListPaneState s;
  if (!ReadPaneState(pane, s) || !s.editor || !IsWindowVisible(s.editor)) return 0;
  SetFocus(s.editor);
  return 1;
}

int PaneIsModified(HWND pane) {
  ListPaneState s;
  if (!ReadPaneState(pane, s)) return 0;
  // The stored flag is asked first, then the edit control's own modify flag, so typing counts even
  // while the stored flag is still zero.
  if (LOWORD(s.modified) != 0) return 1;
  return s.editor && SendMessageA(s.editor, EM_GETMODIFY, 0, 0) ? 1 : 0;
}

int PaneScrollLineUp(HWND pane) {
  ListPaneState s;
  if (!ReadPaneState(pane, s)) return 0;
  if (s.firstVisible <= 0) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  return ScrollToFirst(pane, s.firstVisible - 1, false);
}

int PaneScrollLineDown(HWND pane) {
  ListPaneState s;
  if (!ReadPaneState(pane, s)) return 0;
  // The last useful first row is rowCount - visibleRows, which PaneSizeScrollBar also sets as the
  // end of the scroll bar's range.
  if (s.firstVisible >= s.rowCount - s.visibleRows) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  return ScrollToFirst(pane, s.firstVisible + 1, false);
}

int PaneScrollPageUp(HWND pane) {
  ListPaneState s;
  if (!ReadPaneState(pane, s)) return 0;
  if (s.firstVisible <= 0) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  return ScrollToFirst(pane, std::max(s.firstVisible - s.visibleRows, 0), true);
}

int PaneScrollPageDown(HWND pane) {
  ListPaneState s;
  if (!ReadPaneState(pane, s)) return 0;
  if (s.firstVisible >= s.rowCount - s.visibleRows) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  // The last page is cut short to end on the last row: 30 rows, 10 visible and first row 15 give
  // 20, not 25.
  return ScrollToFirst(pane, std::min(s.firstVisible + s.visibleRows, s.rowCount - s.visibleRows), true);
}

int PaneScrollTo(HWND pane, int row) {
  ListPaneState s;
  if (!ReadPaneState(pane, s)) return 0;
  return ScrollToFirst(pane, std::min(row, s.rowCount - s.visibleRows), true);
}

int CalendarRowHeight() { return Cal().metrics.rowUnit; }

void DrawSunkenFrame(HDC dc, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  // Two one-pixel rings on each side need 4 pixels; smaller rectangles are not drawn. LineTo
  // leaves out its end point, and right and bottom are exclusive, so the outer ring lies at right
  // - 1 and bottom - 1.
  if (right - left < 4 || bottom - top < 4) return;
  auto line = [dc](int x1, int y1, int x2, int y2, int colour) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  line(left, bottom - 1, left, top, COLOR_BTNSHADOW);
  line(left, top, right, top, COLOR_BTNSHADOW);
  line(left, bottom - 1, right - 1, bottom - 1, COLOR_BTNHIGHLIGHT);
  line(right - 1, bottom - 1, right - 1, top, COLOR_BTNHIGHLIGHT);
  line(left + 1, bottom - 2, left + 1, top + 1, COLOR_WINDOWTEXT);
  line(left + 1, top + 1, right - 1, top + 1, COLOR_WINDOWTEXT);
  line(left + 1, bottom - 2, right - 2, bottom - 2, COLOR_BTNSHADOW);
  line(right - 2, bottom - 2, right - 2, top + 1, COLOR_BTNSHADOW);
}

void PaintPaneHeader(HDC dc, UINT titleId, HWND pane) {
  RECT rc;
  GetClientRect(pane, &rc);
  const int band = CalendarRowHeight() + 5;
  RECT r{rc.left, rc.top, rc.right, rc.top + band};
  // Made once (the font again when the row height changes), not on every paint.
  static HBRUSH brush = CreateSolidBrush(RGB(140, 189, 214));
  static HFONT font = nullptr;
  static int fontRowHeight = 0;
  // Replacing the font is possible because each paint selects the old font back, so the cached one
  // is not in use by a device context here. Rows of 17 give a character height of 12.
  if (!font || fontRowHeight != CalendarRowHeight()) {
    if (font) DeleteObject(font);
    fontRowHeight = CalendarRowHeight();
    font = CreateFontA(-(fontRowHeight - 5), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans Serif");
  }
  FillRect(dc, &r, brush);
  const std::string title = cal::CalendarText(titleId);
  const COLORREF oldColour = SetTextColor(dc, RGB(255, 255, 255));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, font);
  // Keeps the title clear of the band's right end: the scroll bar's width plus four row heights,
  // 68 pixels for rows of 17.
  RECT text{r.left + 4, r.top, r.right - GetSystemMetrics(SM_CXVSCROLL) - 4 * CalendarRowHeight(), r.bottom};
  DrawTextA(dc, title.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColour);
}
