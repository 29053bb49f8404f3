#include "panes/ui/DayListPane.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/ItemOrdering.h"
#include "panes/OpenEntryMoves.h"
#include "panes/ui/ListPaneWindow.h"
#include "panes/ui/ListRowPainting.h"
#include "store/CalItemColumns.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"
#include "store/ui/EditorTransfer.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kClassName[] = "HalvernDayListPane";
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kSlots = 96;
constexpr int kDoneColumn = 0;
constexpr int kTextColumn = 2;
constexpr int kShownColumn = 3;

struct DayListModule {
  HWND pane = nullptr;
  store::DayBlocks day;
  store::CalItem edited;
  int shownColumn = store::kColumnFirstDate;
  std::uint32_t newItemFlags = ::kTextSafeUnset;
};
DayListModule g_list;

HWND EditorOf(HWND pane) { return ListPaneEditor(pane); }
int FirstVisible(HWND pane) { return static_cast<int>(PaneGetValue(pane, kSelFirstVisible)); }
int CurrentRow(HWND pane) { return ListPaneCurrentRow(pane); }
void SetModified(HWND pane, bool on) { PaneSetValue(pane, on ? 1 : 0, kSelModified); }

// The editor's text moves through a call record: the two share the text rules and the done bit.
void ShowItemInEditor(HWND pane, const store::CalItem& item) {
  store::CallSlotRecord shown;
  shown.text1 = item.text1;
  shown.words[5] = item.words[5];
  store::CallRecordTextToEditor(pane, shown);
}

bool ReadItemEditText(HWND pane, store::CalItem& item) {
  store::CallSlotRecord typed;
  if (!store::EditorTextToCallRecord(pane, typed)) return false;
  item.text1 = typed.text1;
  return true;
}

void LayoutDayListColumns(HWND pane, int width) {
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  int b = CalendarRowHeight();
  if (width - s < 6 * b) b = width / 7;
  HDC dc = GetDC(pane);
  HGDIOBJ old = SelectObject(dc, CalendarRowFont(false));
  const std::string sample = store::FormatListDate(cal::LocalTimeOf(128, 11, 28));
  SIZE extent{};
  GetTextExtentPoint32A(dc, sample.c_str(), static_cast<int>(sample.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  const int w3 = b ? b + extent.cx + 8 : 0;
  const int x3 = width - s - w3 + 1;
  PaneSetValue(pane, GetParent(pane) == Cal().window ? CalendarRowHeight() + 5 : 0, kSelRowsTop);
  PaneSetColumn(pane, kDoneColumn, 0, b);
  PaneSetColumn(pane, 1, b - 1, b);
  PaneSetColumn(pane, kTextColumn, 2 * b - 2, std::max(x3 - (2 * b - 2) + 1, 0));
  PaneSetColumn(pane, kShownColumn, x3, w3);
}

void PaintDayListPane(HWND pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  FillPaneBottomBand(dc, pane);
  PaintPaneHeader(dc, cal::PaneTitleId(store::kDayListKind), pane);
  ListPaneState s{};
  ReadPaneState(pane, s);
  const cal::PaneGrid grid = PaneGridOf(pane);
  if (grid.columns.size() >= 4) {
    const TimeValue now = cal::CalendarNow();
    HGDIOBJ oldFont = SelectObject(dc, CalendarRowFont(false));
    const int last = std::min(s.firstVisible + s.visibleRows + 1, kSlots);
    for (int slot = s.firstVisible; slot < last; ++slot) {
      const int row = slot - s.firstVisible;
      const int top = s.rowsTop + row * grid.rowHeight;
      RECT band{0, top, grid.clientWidth, top + grid.rowHeight}, meet;
      if (!IntersectRect(&meet, &band, &ps.rcPaint)) continue;
      store::CalItem item;
      store::GetCalItem(item, slot, g_list.day, kAll);
      const bool isCurrent = row == s.currentRow;
      if (isCurrent) item.words[5] = g_list.edited.words[5];
      const bool done = (item.words[5] & store::kItemDone) != 0;
      const bool filled = !item.text1.empty();
      const bool overdue = filled && DayItemIsOverdue(item, now);
      PaneRowCells cells;
      cells.top = top;
      cells.bottom = top + grid.rowHeight;
      for (int c = 0; c < 4; ++c) cells.columns[static_cast<std::size_t>(c)] = grid.columns[static_cast<std::size_t>(c)];
      PaintRowFrame(dc, cells, filled, done);
      if (filled && !isCurrent) PaintRowText(dc, cells, kTextColumn, item.text1, overdue);
      PaintDoneCell(dc, cells, kDoneColumn, done);
      std::string cell;
      if (filled) store::FormatCalItemColumn(item, cell, 48, g_list.shownColumn);
      PaintCallDateCell(dc, cells, kShownColumn, false, cell,
                        overdue && g_list.shownColumn == store::kColumnFirstDate, !item.text2.empty());
    }
    SelectObject(dc, oldFont);
  }
  const PaneSelection& sel = CurrentPaneSelection();
  if (sel.pane == pane && sel.active) InvertPaneRows(dc, sel);
  EndPaint(pane, &ps);
}

int SortDayItems(HWND pane) {
  panes::SortStoredDayItems(g_list.day);
  if (CurrentPaneSelection().pane == pane) ClearPaneSelection(pane, FALSE);
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

int ShowRow(HWND pane, int row) {
  const int slot = FirstVisible(pane) + row;
  if (slot < 0 || slot >= kSlots || store::GetCalItem(g_list.edited, slot, g_list.day, kAll) != 1) {
    MessageBeep(0);
    return 0;
  }
  ShowItemInEditor(pane, g_list.edited);
  return 1;
}

int CommitRow(HWND pane, int row) {
  HWND editor = EditorOf(pane);
  if (editor && SendMessageA(editor, EM_GETMODIFY, 0, 0)) SetModified(pane, true);
  if (!ReadItemEditText(pane, g_list.edited)) {
    MessageBeep(0);
    return 0;
  }
  store::CalItem& item = g_list.edited;
  if (!item.text1.empty() && (item.words[1] == 0 || item.words[1] == ::kTextSafeUnset)) {
    store::CalItem fresh;
    store::InitCalItem(fresh);
    fresh.text1 = item.text1;
    fresh.text2 = item.text2;
    fresh.words[5] = item.words[5] == ::kTextSafeUnset || item.words[5] == 0 ? g_list.newItemFlags : item.words[5];
    fresh.words[6] = item.words[6];
    fresh.words[4] = item.words[4];
    item = std::move(fresh);
  }
  const int r = store::PutCalItem(item, FirstVisible(pane) + row, g_list.day, kAll, false);
  if (r == 0 || r == 1) {
    if (editor) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    InvalidatePaneRows(pane, row, row + 1);
    return 1;
  }
  MessageBeep(0);
  return 0;
}

void ShowStoreError(HWND pane, int result) {
  if (result == -99) CalMessageBox(pane, 13627, "", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  else CalMessageBox(pane, result == -1 ? 13603 : 13604, "", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
}

int WriteLoadedDay(HWND pane) {
  if (!PaneIsModified(pane)) return 1;
  const int r = store::WriteDayRecord(CalendarPath(), Cal().loadedDate, g_list.day, true, store::kDayListKind);
  if (r == 1) {
    SetModified(pane, false);
    SetPlannerOption(2, 1);
    return 1;
  }
  ShowStoreError(pane, r);
  return 0;
}

int ReadShownDay(HWND pane, TimeValue date) {
  const int r = store::ReadDayRecord(CalendarPath(), date, g_list.day, store::kDayListKind, true, true);
  if (r < 0) {
    ShowStoreError(pane, r);
    return 0;
  }
  return 1;
}

// A day that could not be written stays loaded with its changes, and the answer is 0.
int SaveAndReload(HWND pane) {
  if (!SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0) || !WriteLoadedDay(pane)) return 0;
  if (!ReadShownDay(pane, Cal().currentDate)) return 0;
  return SortDayItems(pane);
}

int GoToDate(HWND pane, TimeValue date) {
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  if (cal::CompareDates(date, Cal().loadedDate) != 0) {
    if (!WriteLoadedDay(pane) || !ReadShownDay(pane, date)) return 0;
  }
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

void ToggleDone(HWND pane) {
  g_list.edited.words[5] ^= store::kItemDone;
  store::StopItemTimer(g_list.edited, cal::CalendarNow());
  if (HWND editor = EditorOf(pane)) SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  SetModified(pane, true);
}

bool EditorEmpty(HWND pane) {
  HWND editor = EditorOf(pane);
  return !editor || GetWindowTextLengthA(editor) == 0;
}

int OnKeyDown(HWND pane, WPARAM key, LPARAM data) {
  const bool both = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) < 0;
  if (both && (key == 'C' || key == 99)) {
    if (EditorEmpty(pane)) {
      MessageBeep(0);
      return 0;
    }
    ToggleDone(pane);
    SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
    SortDayItems(pane);
    return 0;
  }
  if (both && (key == 'U' || key == 117)) {
    const bool dated = store::ItemFirstDate(g_list.edited) != 0x7FFFFFFF;
    if (EditorEmpty(pane) && !dated) {
      MessageBeep(0);
      return 0;
    }
    store::SetItemField(g_list.edited, -1, static_cast<std::uint32_t>(cal::CalendarNow()), store::kColumnFirstDate);
    if (HWND editor = EditorOf(pane)) SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
    SetModified(pane, true);
    InvalidateRect(pane, nullptr, FALSE);
    return 0;
  }
  PaneForwardKey(pane, key, data);
  return 0;
}

int g_pressRow = -1, g_pressColumn = -1;

void OnButtonDown(HWND pane, int x, int y) {
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFFu || LOWORD(hit) == 0xFFFF) return;
  const int row = LOWORD(hit), column = HIWORD(hit);
  ListPaneState s{};
  ReadPaneState(pane, s);
  if (row >= s.visibleRows || column >= 4) return;
  ClearPaneSelection(pane, FALSE);
  if (row != s.currentRow) {
    SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(s.currentRow), 0);
    PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(row), kTextColumn));
    SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
    InvalidateRect(pane, nullptr, FALSE);
  }
  PaneFocusEditor(pane);
  g_pressRow = row;
  g_pressColumn = column;
}

void OnButtonUp(HWND pane, int x, int y) {
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  const bool onDone = hit != 0xFFFFFFFFu && LOWORD(hit) == g_pressRow && HIWORD(hit) == kDoneColumn &&
                      g_pressColumn == kDoneColumn;
  const int row = g_pressRow;
  g_pressRow = g_pressColumn = -1;
  if (!onDone) return;
  if (EditorEmpty(pane) && !(g_list.edited.words[5] & store::kItemDone)) {
    MessageBeep(0);
    return;
  }
  ToggleDone(pane);
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(row), 0);
  SortDayItems(pane);
}

int CarryItemsForward(HWND pane, TimeValue from) {
  if (!TestPlannerOption(0x1000)) return 1;
  SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 0);
  panes::OpenEntryMove move;
  move.basePath = CalendarPath();
  move.kind = store::kDayListKind;
  move.sourceDate = from;
  move.targetDate = cal::CalendarNow();
  move.carry = true;
  const bool saveAtOnce = cal::IniReadIntById(cal::PlannerIniPath(CalendarPath()), 13853, 13886, 1) != 0;
  const panes::CarryResult r = panes::CarryOpenEntriesForward(
      move, saveAtOnce, [pane] { CalMessageBox(pane, 13628, "", MB_OK | MB_ICONINFORMATION); });
  if (r.move.moved == 0) return 1;
  if (r.saved) SetModified(pane, false);
  SetPlannerOption(2, r.saved && !panes::AnyDayStoreHoldsChanges(CalendarPath()) ? 0 : 1);
  if (ReadShownDay(pane, move.targetDate)) SortDayItems(pane);
  return 1;
}

LRESULT OnCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == kDayListEditorId) {
    if (HIWORD(wParam) == EN_MAXTEXT) MessageBeep(0);
    return 0;
  }
  switch (id) {
    case kCmdSavePaneDay: return SavePaneDay(pane, g_list.day, lParam, store::kDayListKind);
    case kCmdDropChanges: return RevertPaneStore(pane, store::kDayListKind);
    case kCmdQueryModified: return PaneIsModified(pane);
    case kCmdCarryForward: return CarryItemsForward(pane, static_cast<TimeValue>(lParam));
    default: return 0;
  }
}

int OnCreate(HWND pane) {
  g_list = DayListModule{};
  g_list.pane = pane;
  if (!AllocPaneState(pane) || !PaneInitColumns(pane, 4) || !PaneCreateScrollBar(pane, kDayListScrollBarId) ||
      !PaneCreateEditor(pane, kDayListEditorId, CalendarRowFont(false)))
    return -1;
  PaneSetValue(pane, MAKELONG(0, kTextColumn), kSelCurrent);
  PaneSetValue(pane, CalendarRowHeight() + 5, kSelRowsTop);
  PaneSetValue(pane, 0, kSelFirstVisible);
  PaneSetValue(pane, kSlots, kSelRowCount);
  store::ClearDayRecord(g_list.day, store::kDayListKind);
  if (!CalendarPath().empty() &&
      store::ReadDayRecord(CalendarPath(), Cal().currentDate, g_list.day, store::kDayListKind, true, true) < 0)
    return -1;
  SortDayItems(pane);
  return 0;
}

}  // namespace

store::DayBlocks& DayListPaneDay() { return g_list.day; }
store::CalItem& EditedDayItem() { return g_list.edited; }

bool DayItemIsOverdue(const store::CalItem& item, TimeValue now) {
  const TimeValue first = store::ItemFirstDate(item);
  return !(item.words[5] & store::kItemDone) && first != 0x7FFFFFFF && cal::CompareDates(first, now) < 0;
}

LRESULT CALLBACK DayWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(pane) == 0 ? 0 : -1;
    case WM_DESTROY:
      FreePaneState(pane);
      if (g_list.pane == pane) g_list = DayListModule{};
      return 0;
    case WM_PAINT: PaintDayListPane(pane); return 0;
    case WM_SIZE:
      LayoutDayListColumns(pane, LOWORD(lParam));
      SizeListPane(pane, lParam);
      return 0;
    case WM_KEYDOWN: return OnKeyDown(pane, wParam, lParam);
    case WM_COMMAND: return OnCommand(pane, wParam, lParam);
    case WM_LBUTTONDOWN: OnButtonDown(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_LBUTTONUP: OnButtonUp(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case CalMsgSaveReload: return SaveAndReload(pane);
    case CalMsgCommitRow: return CommitRow(pane, static_cast<int>(wParam));
    case CalMsgEditRow: return ShowRow(pane, static_cast<int>(wParam));
    case CalMsgGoToDay: return GoToDate(pane, static_cast<TimeValue>(lParam));
    default: break;
  }
  LRESULT common = 0;
  if (AnswerCommonListPaneMessage(pane, message, wParam, lParam, &common)) return common;
  return DefWindowProcA(pane, message, wParam, lParam);
}

BOOL RegisterDayListClass(HINSTANCE instance) { return RegisterListPaneClass(instance, kClassName, DayWndProc); }

HWND CreateDayListPane(HWND parent, HINSTANCE instance) {
  RegisterDayListClass(instance);
  return CreateListPaneWindow(parent, instance, kClassName, kDayListPaneId);
}

void RegisterDayListPaneKind() {
  RegisterPaneKind({store::kDayListKind, cal::PaneChildId(store::kDayListKind), kClassName, RegisterDayListClass,
                    CreateDayListPane});
}
