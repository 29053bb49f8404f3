/*
 * Runs a list pane of calendar items: it paints the rows, edits the current one and writes it to
 * the store. Window messages enter through AnswerItemPaneMessage, which passes what it does not
 * handle to the common list pane code. The state shared by the steps is rows.edited, a working
 * copy of the current row whose text is shown in the pane's editor. ShowItemRow loads it, keys,
 * clicks and the details dialog change it, and CommitItemRow reads the editor back and stores it.
 * A change therefore stays in memory until CalMsgCommitRow is sent for that row.
 */
#include "panes/ui/ItemPane.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/ListPaneMouse.h"
#include "panes/ui/ListPaneWindow.h"
#include "panes/ui/ListRowPainting.h"
#include "store/CalItemColumns.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "store/ui/EditorTransfer.h"

#include <algorithm>

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

void SetModified(HWND pane) { PaneSetValue(pane, 1, kSelModified); }

// A pane without an editor counts as empty, so the key commands refuse to act on it unless the
// item already carries the value concerned.
bool EditorEmpty(HWND pane) {
  HWND editor = ListPaneEditor(pane);
  return !editor || GetWindowTextLengthA(editor) == 0;
}

// Marks, categories and dates change without a keystroke in the editor, so its modify flag has to
// be set by hand along with the pane's own.
void MarkEditorModified(HWND pane) {
  if (HWND editor = ListPaneEditor(pane)) SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  SetModified(pane);
}

// Toggles the done mark of the edited item (a running timer stops), commits the row and lets
// the pane follow: 0 with a beep for an empty open row.
int ToggleEditedDone(HWND pane, ItemPaneRows& rows, int row) {
  // A row without text can still lose a done mark it already has; it just cannot gain one.
  if (EditorEmpty(pane) && !(rows.edited.words[5] & store::kItemDone)) {
    MessageBeep(0);
    return 0;
  }
  rows.edited.words[5] ^= store::kItemDone;
  store::StopItemTimer(rows.edited, cal::CalendarNow());
  MarkEditorModified(pane);
  // SendMessageA returns after CommitItemRow has run, so AfterDoneChanged comes after the attempt
  // to store the row.
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(row), 0);
  rows.AfterDoneChanged(pane);
  return 1;
}

}  // namespace

// The editor transfer works on call records, so the text and flag word are lent to a temporary
// one. The item's note is not shown here.
void ShowItemInEditor(HWND pane, const store::CalItem& item) {
  store::CallSlotRecord shown;
  shown.text1 = item.text1;
  shown.words[5] = item.words[5];
  store::CallRecordTextToEditor(pane, shown);
}

// Takes back the first text alone; on failure the item keeps the text it had.
bool ReadItemEditText(HWND pane, store::CalItem& item) {
  store::CallSlotRecord typed;
  if (!store::EditorTextToCallRecord(pane, typed)) return false;
  item.text1 = typed.text1;
  return true;
}

// Done items and items without a date (0x7FFFFFFF) are not overdue. When the first date and now
// compare as equal, onItsDay decides: true makes the item overdue already, false does not.
bool ItemIsOverdue(const store::CalItem& item, TimeValue now, bool onItsDay) {
  const TimeValue first = store::ItemFirstDate(item);
  if ((item.words[5] & store::kItemDone) || first == 0x7FFFFFFF) return false;
  const int order = cal::CompareDates(first, now);
  return onItsDay ? order <= 0 : order < 0;
}

HBRUSH ItemEditorColors(HWND pane, HDC dc, HWND control, const store::CalItem& item) {
  return ListPaneEditorColors(pane, dc, control, ItemIsOverdue(item, cal::CalendarNow()),
                              (item.words[5] & store::kItemDone) != 0);
}

// Neighbouring columns share one pixel for their border. With width 300, scroll bar 17, row height
// 18 and a 60-pixel date, the columns start at 0, 17, 34 and 198, and the last is 18 + 60 + 8 = 86
// wide, ending at 283.
void LayoutItemPaneColumns(HWND pane, int width) {
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  int b = CalendarRowHeight();
  // A pane too narrow for six cells shrinks them: at width 100 with the same bar and row height,
  // 83 is less than 108, so b becomes 14.
  if (width - s < 6 * b) b = width / 7;
  HDC dc = GetDC(pane);
  HGDIOBJ old = SelectObject(dc, CalendarRowFont(false));
  // A sample date measured in the row font sizes the last column, so the width follows the font
  // and the list's date format.
  const std::string sample = store::FormatListDate(cal::LocalTimeOf(128, 11, 28));
  SIZE extent{};
  GetTextExtentPoint32A(dc, sample.c_str(), static_cast<int>(sample.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  const int w3 = b ? b + extent.cx + 8 : 0;
  const int x3 = width - s - w3 + 1;
  // Directly inside the calendar window the rows start lower, leaving a strip above them for the
  // header.
  PaneSetValue(pane, GetParent(pane) == Cal().window ? CalendarRowHeight() + 5 : 0, kSelRowsTop);
  PaneSetColumn(pane, kItemDoneColumn, 0, b);
  PaneSetColumn(pane, 1, b - 1, b);
  PaneSetColumn(pane, kItemTextColumn, 2 * b - 2, std::max(x3 - (2 * b - 2) + 1, 0));
  PaneSetColumn(pane, kItemShownColumn, x3, w3);
}

void PaintItemPane(HWND pane, ItemPaneRows& rows) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  FillPaneBottomBand(dc, pane);
  ListPaneState s{};
  ReadPaneState(pane, s);
  if (s.rowsTop == 0 || ps.rcPaint.top < s.rowsTop) PaintPaneHeader(dc, cal::PaneTitleId(rows.StoreKind()), pane);
  const cal::PaneGrid grid = PaneGridOf(pane);
  // The loop copies four column entries, so nothing is drawn until LayoutItemPaneColumns has set
  // them.
  if (grid.columns.size() >= 4) {
    const TimeValue now = cal::CalendarNow();
    HGDIOBJ oldFont = SelectObject(dc, CalendarRowFont(false));
    // One row more than fits is drawn, to cover a partly visible row at the bottom, but not beyond
    // the last row.
    const int last = std::min(s.firstVisible + s.visibleRows + 1, rows.RowCount());
    for (int slot = s.firstVisible; slot < last; ++slot) {
      const int row = slot - s.firstVisible;
      const int top = s.rowsTop + row * grid.rowHeight;
      RECT band{0, top, grid.clientWidth, top + grid.rowHeight}, meet;
      if (!IntersectRect(&meet, &band, &ps.rcPaint)) continue;
      store::CalItem item;
      store::GetCalItem(item, rows.SlotOfRow(slot), rows.BlocksOfRow(slot), kAll);
      const bool isCurrent = row == s.currentRow;
      // Flags changed but not yet committed are in rows.edited and not in the store; taking them
      // from there shows the change at once.
      if (isCurrent) item.words[5] = rows.edited.words[5];
      const bool done = (item.words[5] & store::kItemDone) != 0;
      const bool filled = !item.text1.empty();
      const bool overdue = filled && ItemIsOverdue(item, now, rows.overdueOnItsDay);
      PaneRowCells cells;
      cells.top = top;
      cells.bottom = top + grid.rowHeight;
      for (int c = 0; c < 4; ++c) cells.columns[static_cast<std::size_t>(c)] = grid.columns[static_cast<std::size_t>(c)];
      PaintRowFrame(dc, cells, filled, done);
      // The current row's text is left out because the editor shows it.
      if (filled && !isCurrent) PaintRowText(dc, cells, kItemTextColumn, item.text1, overdue);
      PaintDoneCell(dc, cells, kItemDoneColumn, done);
      std::string cell;
      if (filled) store::FormatCalItemColumn(item, cell, 48, rows.shownColumn);
      PaintCallDateCell(dc, cells, kItemShownColumn, false, cell,
                        overdue && rows.shownColumn == store::kColumnFirstDate, !item.text2.empty());
    }
    SelectObject(dc, oldFont);
  }
  const PaneSelection& sel = CurrentPaneSelection();
  // Inverting works on the pixels already there, so it must come after the rows are drawn.
  if (sel.pane == pane && sel.active) InvertPaneRows(dc, sel);
  EndPaint(pane, &ps);
}

// The row counts from the first visible one: with 20 scrolled off, row 3 is slot 23. Loading
// overwrites rows.edited, so pending changes must be committed before this.
int ShowItemRow(HWND pane, ItemPaneRows& rows, int row) {
  const int slot = static_cast<int>(PaneGetValue(pane, kSelFirstVisible)) + row;
  if (slot < 0 || slot >= rows.RowCount() ||
      store::GetCalItem(rows.edited, rows.SlotOfRow(slot), rows.BlocksOfRow(slot), kAll) != 1) {
    MessageBeep(0);
    return 0;
  }
  ShowItemInEditor(pane, rows.edited);
  return 1;
}

int CommitItemRow(HWND pane, ItemPaneRows& rows, int row) {
  HWND editor = ListPaneEditor(pane);
  // The editor's flag is passed on to the pane before a successful store clears it below.
  if (editor && SendMessageA(editor, EM_GETMODIFY, 0, 0)) SetModified(pane);
  if (!ReadItemEditText(pane, rows.edited)) {
    MessageBeep(0);
    return 0;
  }
  store::CalItem& item = rows.edited;
  // Text in an item whose words[1] is still 0 or unset starts a new item. InitCalItem supplies the
  // basic values, and what the user has entered so far is carried over; without flags of its own
  // it gets newItemFlags.
  if (!item.text1.empty() && (item.words[1] == 0 || item.words[1] == ::kTextSafeUnset)) {
    store::CalItem fresh;
    store::InitCalItem(fresh);
    fresh.text1 = item.text1;
    fresh.text2 = item.text2;
    fresh.words[5] = item.words[5] == ::kTextSafeUnset || item.words[5] == 0 ? rows.newItemFlags : item.words[5];
    fresh.words[6] = item.words[6];
    fresh.words[4] = item.words[4];
    item = std::move(fresh);
  }
  const int slot = static_cast<int>(PaneGetValue(pane, kSelFirstVisible)) + row;
  if (slot < 0 || slot >= rows.RowCount()) return 0;
  const int r = store::PutCalItem(item, rows.SlotOfRow(slot), rows.BlocksOfRow(slot), kAll, false);
  // Both 0 and 1 count as stored. Any other result beeps and leaves the editor marked as modified,
  // so the text still counts as unsaved.
  if (r == 0 || r == 1) {
    if (editor) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    InvalidatePaneRows(pane, row, row + 1);
    return 1;
  }
  MessageBeep(0);
  return 0;
}

void ShowItemStoreError(HWND pane, int result) {
  if (result == -99) CalMessageBox(pane, 13627, "", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  else CalMessageBox(pane, result == -1 ? 13603 : 13604, "", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
}

// Works on rows.edited alone; callers send CalMsgCommitRow after a result of 1. The typed text is
// read first so that the dialog opens with it.
int EditItemDetails(HWND pane, ItemPaneRows& rows, TimeValue date) {
  store::CalItem& item = rows.edited;
  const TimeValue second = store::ItemSecondDate(item);
  if (!ReadItemEditText(pane, item)) return 0;
  if (RunItemEntryDialog(pane, item, date, rows.StoreKind()) != 1) return 0;
  // Set after the dialog, because StoreItemDialog rebuilds the flag word from its controls.
  item.words[5] |= 0x200000u;
  SetModified(pane);
  ShowItemInEditor(pane, item);
  // Comes after the new text is shown, since replacing an edit control's text can clear its modify
  // flag.
  if (HWND editor = ListPaneEditor(pane)) SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  // The date the item got its details is stamped once.
  if (second == 0x7FFFFFFF || second == 0)
    store::SetItemField(item, 1, static_cast<std::uint32_t>(cal::CalendarNow()), store::kColumnSecondDate);
  return 1;
}

// Returns 0 for a notification other than a changed selection, or one that carries no control
// handle.
int ChosenColumn(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != CBN_SELCHANGE || !lParam) return 0;
  HWND list = reinterpret_cast<HWND>(lParam);
  return ColumnOfChoice(list, static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)));
}

void SelectShownColumn(HWND pane, int column) {
  const LONG_PTR list = PaneGetValue(pane, kSelColumnList);
  if (list && list != kNoPaneState) SelectColumnChoice(reinterpret_cast<HWND>(list), column);
}

void ChangeShownColumn(HWND pane, ItemPaneRows& rows, int column) {
  if (!((column >= store::kColumnCategory1 && column <= store::kColumnDuration) || column == store::kColumnText)) return;
  rows.shownColumn = column;
  // No background erase is needed, as PaintItemPane fills the area itself.
  InvalidateRect(pane, nullptr, FALSE);
}

int ItemPaneKeyDown(HWND pane, ItemPaneRows& rows, WPARAM key, LPARAM data) {
  const bool both = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0;
  // A real key press carries a repeat count of at least 1 in its data, so 0 marks an Enter sent by
  // program code; that opens the details without Ctrl+Alt.
  if (key == VK_RETURN && (both || data == 0)) {
    if (EditItemDetails(pane, rows, Cal().currentDate)) {
      SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(ListPaneCurrentRow(pane)), 0);
      rows.AfterDoneChanged(pane);
    }
    return 0;
  }
  if (both && (key == 'C' || key == 99)) {
    ToggleEditedDone(pane, rows, ListPaneCurrentRow(pane));
    return 0;
  }
  switch (key) {
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_INSERT: case 'A': case 0x61: case 'T': case 0x74:
      return 0;
    default: break;
  }
  const bool category = key == 'I' || key == 0x69 || key == 'E' || key == 0x65;
  if (both && (category || key == 'O' || key == 0x6F)) {
    // Where the pane has no category keys, these combinations are swallowed, the priority key
    // included.
    if (!rows.categoryKeys) return 0;
    store::CalItem& item = rows.edited;
    if (category) {
      const int column = (key == 'I' || key == 0x69) ? store::kColumnCategory1 : store::kColumnCategory2;
      std::string value;
      store::FormatCalItemColumn(item, value, 48, column);
      // A row without text may change a category it already has but not gain its first; the
      // priority and date keys below follow the same rule.
      if (EditorEmpty(pane) && value.empty()) {
        MessageBeep(0);
        return 0;
      }
      store::SetItemField(item, -1, rows.newItemFlags, column);
    } else {
      if (EditorEmpty(pane) && !(item.words[5] & store::kItemHasPriority)) {
        MessageBeep(0);
        return 0;
      }
      store::SetItemPriority(item, -1, rows.newItemFlags);
    }
    // Unlike the done key, this does not commit: the change waits in rows.edited, and the modified
    // marks record that it is pending.
    MarkEditorModified(pane);
    InvalidateRect(pane, nullptr, FALSE);
    return 0;
  }
  if (both && (key == 'U' || key == 117)) {
    const bool dated = store::ItemFirstDate(rows.edited) != 0x7FFFFFFF;
    if (EditorEmpty(pane) && !dated) {
      MessageBeep(0);
      return 0;
    }
    store::SetItemField(rows.edited, -1, static_cast<std::uint32_t>(cal::CalendarNow()), store::kColumnFirstDate);
    MarkEditorModified(pane);
    InvalidateRect(pane, nullptr, FALSE);
    return 0;
  }
  PaneForwardKey(pane, key, data);
  return 0;
}

namespace {

// The shared mouse code and this pane's layout must agree on which column holds the done mark.
static_assert(kItemDoneColumn == kListDoneColumn);

// The hooks refer to rows and do not copy it, so they must not outlive it. They are built anew for
// each message, while rows.mouse keeps the state between button down, move and up.
ListPaneMouseHooks MouseHooks(ItemPaneRows& rows) {
  ListPaneMouseHooks hooks;
  // A click on the done cell toggles the mark.
  hooks.releaseOnDoneCell = [&rows](HWND pane, int row) { ToggleEditedDone(pane, rows, row); };
  hooks.deleteSelection = [&rows](HWND pane) { rows.DeleteRowsDroppedOnIcon(pane); };
  hooks.rowHasText = [&rows] { return !rows.edited.text1.empty(); };
  hooks.rowDone = [&rows] { return (rows.edited.words[5] & store::kItemDone) != 0; };
  return hooks;
}

}  // namespace

void ItemPaneButtonDown(HWND pane, ItemPaneRows& rows, int x, int y) {
  ListPaneButtonDown(pane, rows.mouse, MouseHooks(rows), x, y);
}

void ItemPaneButtonUp(HWND pane, ItemPaneRows& rows, int x, int y) {
  ListPaneButtonUp(pane, rows.mouse, MouseHooks(rows), x, y);
}

int ToggleItemDoneByCommand(HWND pane, ItemPaneRows& rows) {
  return ToggleEditedDone(pane, rows, ListPaneCurrentRow(pane));
}

void ItemPaneDoubleClick(HWND pane, ItemPaneRows& rows, int x, int y) {
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  // The row is in the low word and the column in the high word; these two values mean the point
  // hit no row.
  if (hit == 0xFFFFFFFFu || LOWORD(hit) == 0xFFFF) return;
  const int row = LOWORD(hit), column = HIWORD(hit);
  ListPaneState s{};
  ReadPaneState(pane, s);
  if (row >= s.visibleRows) return;
  // Ctrl selects the row instead of opening it; with Shift held as well the double click does
  // nothing.
  if (GetKeyState(VK_CONTROL) < 0) {
    if (GetKeyState(VK_SHIFT) >= 0) SelectPaneRow(pane, row);
    return;
  }
  // The details dialog edits rows.edited, which belongs to the current row, so a double click on
  // another row must not open it.
  if (column != kItemShownColumn || row != s.currentRow) return;
  if (EditItemDetails(pane, rows, Cal().currentDate)) {
    SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(row), 0);
    rows.AfterDoneChanged(pane);
  }
}

// Returns true when the message is answered, with the window procedure's return value in result.
bool AnswerItemPaneMessage(HWND pane, ItemPaneRows& rows, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // The casts keep the sign, since a captured mouse can report points outside the pane: x = -5
  // arrives as 0xFFFB and would otherwise read as 65531.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: PaintItemPane(pane, rows); return true;
    case WM_SIZE:
      LayoutItemPaneColumns(pane, LOWORD(lParam));
      SizeListPane(pane, lParam);
      return true;
    case WM_LBUTTONDOWN: ItemPaneButtonDown(pane, rows, x, y); return true;
    case WM_LBUTTONDBLCLK: ItemPaneDoubleClick(pane, rows, x, y); return true;
    case WM_LBUTTONUP: ItemPaneButtonUp(pane, rows, x, y); return true;
    case WM_MOUSEMOVE: ListPaneMouseMove(pane, rows.mouse, x, y, wParam); return true;
    case WM_RBUTTONDOWN: ListPaneRightButtonDown(pane, rows.mouse, MouseHooks(rows), x, y, wParam); return true;
    case WM_SETCURSOR:
      // Over a child window such as the editor, the message is left to default handling so the
      // child keeps its own cursor.
      if (reinterpret_cast<HWND>(wParam) != pane) return false;
      UpdateListPaneCursor(pane);
      *result = TRUE;
      return true;
    case WM_CTLCOLOREDIT:
      // Without a brush the message goes on to the common handler below.
      if (HBRUSH brush = ItemEditorColors(pane, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), rows.edited)) {
        *result = reinterpret_cast<LRESULT>(brush);
        return true;
      }
      break;
    case CalMsgCommitRow: *result = CommitItemRow(pane, rows, static_cast<int>(wParam)); return true;
    case CalMsgEditRow: *result = ShowItemRow(pane, rows, static_cast<int>(wParam)); return true;
    case CalMsgShownColumn: *result = rows.shownColumn; return true;
    default: break;
  }
  return AnswerCommonListPaneMessage(pane, message, wParam, lParam, result);
}
