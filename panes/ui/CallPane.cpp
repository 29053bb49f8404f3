/*
 * Runs the list pane that shows a day's calls in 96 row slots, with one row open in an edit
 * control. Typing goes from the editor into g_calls.current, CalMsgCommitRow stores that record in
 * g_calls.day, and WriteLoadedDay writes the day to the calendar. Sorting and reading change the
 * rows beneath the editor, so edits have to be committed before either, and the row is then loaded
 * again with CalMsgEditRow. All of this state sits in g_calls, which serves one pane at a time.
 */
#include "panes/ui/CallPane.h"
#include "panes/ui/CardDrops.h"

#include "frame/PaneNeighbours.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneContainer.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneRelease.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/CallOrdering.h"
#include "panes/OpenEntryMoves.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/DayPaneMoves.h"
#include "panes/ui/DayPaneRowCommands.h"
#include "panes/ui/ListPaneMouse.h"
#include "panes/ui/ListPaneWindow.h"
#include "panes/ui/PaneCommands.h"
#include "panes/ui/ListRowPainting.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/ResourceIds.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"
#include "store/ui/EditorTransfer.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr char kClassName[] = "HalvernCallsPane";
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
// Four quarter hours for each of 24 hours; CallPaneGoToDate turns a time of day into a row by the
// same measure.
constexpr int kSlots = 96;
constexpr UINT kErrorMemory = 13603;
constexpr UINT kErrorFile = 13604;
constexpr UINT kErrorSpace = 13627;

// `day` holds the records of the loaded date and `current` a copy of the editor's row. The copy
// can be ahead of `day` until the row is committed, and it is overwritten when another row is
// shown.
struct CallPaneModule {
  HWND pane = nullptr;
  store::DayBlocks day;
  store::CallSlotRecord current;
  std::uint32_t defaultFlags = ::kTextSafeUnset;
  int notInDialog = 1;
};
CallPaneModule g_calls;

HWND EditorOf(HWND pane) { return ListPaneEditor(pane); }
int FirstVisible(HWND pane) { return static_cast<int>(PaneGetValue(pane, kSelFirstVisible)); }
int CurrentRow(HWND pane) { return ListPaneCurrentRow(pane); }

void SetModified(HWND pane, bool on) { PaneSetValue(pane, on ? 1 : 0, kSelModified); }

// With a width of 400, a row height of 20, a scroll bar of 17 and a sample date 60 wide, d is 20
// and f is 88. The done column covers 0-20, the icon 19-39, the text 38-297 and the date 296-384,
// so neighbours overlap by one pixel and share a border.
void LayoutCallColumns(HWND pane, int width, int height) {
  const int rowHeight = CalendarRowHeight();
  const int s = GetSystemMetrics(SM_CXVSCROLL);
  // In a narrow pane the small columns shrink: at width 100 with the same row height, 83 is less
  // than 5 x 20, so d becomes 16.
  const int d = width - s < 5 * rowHeight ? width / 6 : rowHeight;
  HDC dc = GetDC(pane);
  HGDIOBJ old = SelectObject(dc, CalendarRowFont(false));
  // Room for a list date, the mark before it and the note sign after it.
  const std::string sample = store::FormatListDate(cal::LocalTimeOf(128, 11, 28));
  SIZE extent{};
  GetTextExtentPoint32A(dc, sample.c_str(), static_cast<int>(sample.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  const int f = d + extent.cx + 8;
  // Room for the header is kept only while the pane is a direct child of the calendar window.
  PaneSetValue(pane, GetParent(pane) == Cal().window ? rowHeight + 5 : 0, kSelRowsTop);
  PaneSetColumn(pane, kCallDoneColumn, 0, d);
  PaneSetColumn(pane, kCallIconColumn, d - 1, d);
  PaneSetColumn(pane, kCallTextColumn, 2 * d - 2, std::max(width - s - f - 2 * d + 4, 0));
  PaneSetColumn(pane, kCallDateColumn, width - s - f + 1, f);
  (void)height;
}

// A call read for painting or sorting: the stored one, or the current call for the editor's row.
store::CallSlotRecord RowCall(HWND pane, int slot) {
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, slot, g_calls.day, kAll);
  if (slot == FirstVisible(pane) + CurrentRow(pane)) {
    // The editor's row as typed so far: its icon cell follows the editor.
    call.text1 = g_calls.current.text1;
    call.words[5] = g_calls.current.words[5];
    call.text2 = g_calls.current.text2;
  }
  return call;
}

void PaintCallRows(HDC dc, HWND pane, const RECT& paint) {
  ListPaneState s{};
  ReadPaneState(pane, s);
  const cal::PaneGrid grid = PaneGridOf(pane);
  if (grid.columns.size() < 4) return;
  const int rowHeight = grid.rowHeight;
  const TimeValue now = cal::CalendarNow();
  HGDIOBJ oldFont = SelectObject(dc, CalendarRowFont(false));
  // One row more than the fully visible ones, to cover a row cut off at the bottom edge, but never
  // past the last slot.
  const int last = std::min(s.firstVisible + s.visibleRows + 1, kSlots);
  for (int slot = s.firstVisible; slot < last; ++slot) {
    const int row = slot - s.firstVisible;
    const int top = s.rowsTop + row * rowHeight;
    RECT band{0, top, grid.clientWidth, top + rowHeight};
    RECT meet;
    if (!IntersectRect(&meet, &band, &paint)) continue;
    store::CallSlotRecord stored;
    store::ReadSlotRecord(stored, slot, g_calls.day, kAll);
    const bool isCurrent = row == s.currentRow;
    const store::CallSlotRecord call = isCurrent ? RowCall(pane, slot) : stored;
    // Whether the call is past comes from the stored record, while the done mark below follows the
    // uncommitted copy in the editor's row.
    const bool past = panes::CallIsPast(stored, now);
    const bool done = panes::CallIsDone(call);
    PaneRowCells cells;
    cells.top = top;
    cells.bottom = top + rowHeight;
    for (int c = 0; c < 4; ++c) cells.columns[c] = grid.columns[static_cast<std::size_t>(c)];
    PaintRowFrame(dc, cells, !call.text1.empty(), done);
    // The current row's text is left to the edit control that lies over it.
    if (!stored.text1.empty() && !isCurrent) PaintRowText(dc, cells, kCallTextColumn, stored.text1, past);
    PaintDoneCell(dc, cells, kCallDoneColumn, done);
    PaintCallDateCell(dc, cells, kCallDateColumn, (call.words[5] & panes::kCallMarkFlag) != 0,
                      panes::CallHasDate(call) ? store::FormatListDate(panes::CallDateAsTime(call)) : std::string(),
                      past, !call.text2.empty());
  }
  SelectObject(dc, oldFont);
}

void PaintCallPane(HWND pane) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  RECT rc;
  GetClientRect(pane, &rc);
  FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  FillPaneBottomBand(dc, pane);
  PaintPaneHeader(dc, cal::PaneTitleId(store::kCallsKind), pane);
  PaintCallRows(dc, pane, ps.rcPaint);
  const PaneSelection& sel = CurrentPaneSelection();
  if (sel.pane == pane && sel.active) {
    // Inverting works on pixels already drawn, so it has to follow the rows. The editor is a
    // window of its own and is asked to repaint separately.
    InvertPaneRows(dc, sel);
    InvalidateRect(EditorOf(pane), nullptr, FALSE);
  }
  HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 0, rc.bottom);
  SelectObject(dc, old);
  EndPaint(pane, &ps);
}

// Handles CalMsgEditRow. The read overwrites g_calls.current, so changes not yet committed are
// gone afterwards. A slot outside 0-95 stops before the read and leaves the record as it was.
int ShowCallInEditor(HWND pane, int row) {
  const int slot = FirstVisible(pane) + row;
  if (slot < 0 || slot >= kSlots || store::ReadSlotRecord(g_calls.current, slot, g_calls.day, kAll) != 1) {
    MessageBeep(0);
    return 0;
  }
  store::CallRecordTextToEditor(pane, g_calls.current);
  return 1;
}

// The default flags the call dialog changed go back to the settings file with the calendar's
// other settings, as hexadecimal text.
void KeepDefaultCallFlags() {
  char text[24] = {0};
  std::snprintf(text, sizeof text, "%#lX", static_cast<unsigned long>(g_calls.defaultFlags));
  std::vector<cal::KeptSetting>& kept = Cal().file.kept;
  const UINT section = RID_STRING(13855), key = RID_STRING(13952);
  // An entry with the same section and key is replaced, so repeated changes do not pile up in the
  // list.
  for (cal::KeptSetting& k : kept)
    if (k.section == section && k.key == key) {
      k.text = text;
      return;
    }
  kept.push_back(cal::KeptSetting{section, key, text});
}

// A call typed into an empty row gets an identifier and the default flags (its date kept).
void GiveNewCallItsIdentity(store::CallSlotRecord& call) {
  if (call.text1.empty()) return;
  // A first identifier word of 0 or unset marks a row that has not been stored as a call yet.
  // Text, note, flags and date are carried into a newly set up record; the date and flags are read
  // out before `call` is replaced.
  if (call.words[1] == 0 || call.words[1] == ::kTextSafeUnset) {
    int y = 0, m = 0, d = 0;
    const bool dated = store::GetCallDate(call, y, m, d);
    const std::uint32_t flags = call.words[5];
    store::CallSlotRecord fresh;
    store::InitCallRecord(fresh);
    fresh.text1 = call.text1;
    fresh.text2 = call.text2;
    fresh.words[5] = flags;
    if (dated) store::SetCallDate(fresh, y, m, d);
    call = std::move(fresh);
  }
  // Also reached by a call that has its identifier but no flags.
  if (call.words[5] == 0 || call.words[5] == ::kTextSafeUnset) call.words[5] = g_calls.defaultFlags;
}

// Handles CalMsgCommitRow: editor to g_calls.current, then to the slot in the day blocks. Nothing
// goes to the file here; that is left to WriteLoadedDay.
int CallPaneCommitEdit(HWND pane, int row) {
  HWND editor = EditorOf(pane);
  // The editor's own modify flag is cleared once the row is stored, so it has to be passed on to
  // the pane first, or the day would not be written later.
  if (editor && SendMessageA(editor, EM_GETMODIFY, 0, 0)) SetModified(pane, true);
  if (!store::EditorTextToCallRecord(pane, g_calls.current)) {
    MessageBeep(0);
    return 0;
  }
  const int slot = FirstVisible(pane) + row;
  GiveNewCallItsIdentity(g_calls.current);
  const int r = store::WriteSlotRecord(g_calls.current, slot, g_calls.day, kAll);
  if (r == 0) InvalidatePaneRows(pane, row, row + 1);
  // 0 and 1 both count as stored, and just 0 has the row repainted. After other results the editor
  // keeps its modify flag, so the next commit still sees the change.
  if (r == 0 || r == 1) {
    if (editor) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    return 1;
  }
  MessageBeep(0);
  return 0;
}

void ShowStoreError(HWND pane, int result, UINT insert) {
  const std::string text = std::to_string(insert);
  if (result == -99) CalMessageBox(pane, kErrorSpace, "", MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
  else if (result == -1) CalMessageBox(pane, kErrorMemory, "", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
  else CalMessageBox(pane, kErrorFile, "", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL);
  (void)text;
}

// Writes the loaded day when it holds changes: 1 written (or nothing to write), else 0 after
// the message, the day and its modified flag kept.
int WriteLoadedDay(HWND pane) {
  // Tested ahead of the modified flag, so such a pane gets the error and not the answer for
  // nothing to write.
  if (PaneHoldsUnwritableChanges(pane)) {
    ShowStoreError(pane, store::kStoreFileError, 2911);
    return 0;
  }
  if (!PaneIsModified(pane) || !PaneHoldsCalendarRows(pane)) return 1;
  const int r = store::WriteDayRecord(CalendarPath(), Cal().loadedDate, g_calls.day, true, store::kCallsKind);
  if (r == 1) {
    SetModified(pane, false);
    SetPlannerOption(2, 1);
    return 1;
  }
  ShowStoreError(pane, r, 2911);
  return 0;
}

// Reads straight over g_calls.day, so changes must be written before the call. Only a negative
// result is a failure.
int ReadShownDay(HWND pane, TimeValue date) {
  const int r = store::ReadDayRecord(CalendarPath(), date, g_calls.day, store::kCallsKind, true, true);
  if (r < 0) {
    ShowStoreError(pane, r, 2911);
    return 0;
  }
  NotePaneRowsRead(pane);
  return 1;
}

int CallPaneSaveAndReload(HWND pane) {
  const int row = CurrentRow(pane);
  const bool committed = SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(row), 0) != 0;
  // A day that could not be written stays loaded with its changes: reading the next day over
  // it would lose them.
  if (!committed || !WriteLoadedDay(pane)) return 0;
  // WriteLoadedDay stored under loadedDate, while this reads currentDate: when the two differ,
  // this step moves the pane to the new day.
  if (!ReadShownDay(pane, Cal().currentDate)) return 0;
  SortDayCalls(pane);
  return 1;
}

int CallPaneGoToDate(HWND pane, TimeValue date) {
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  // The day is written and read again unless the date matches both the current and the loaded one;
  // otherwise the pane only scrolls.
  if (cal::CompareDates(date, Cal().currentDate) != 0 || cal::CompareDates(date, Cal().loadedDate) != 0) {
    if (!WriteLoadedDay(pane)) return 0;
    if (!ReadShownDay(pane, date)) return 0;
  }
  const TimeFields* f = ZnLocalTime(&date);
  const int slot = f ? f->tm_hour * 4 + f->tm_min / 15 : 0;
  ListPaneState s{};
  ReadPaneState(pane, s);
  const int v = s.visibleRows;
  // Puts the time's row in the middle where it can. With 20 visible rows 14:30 is slot 58 and the
  // first row becomes 48; 23:00 is slot 92, with only 4 slots left, so the first row is 96 - 20 =
  // 76.
  const int first = v / 2 < kSlots - slot ? std::max(slot - v / 2, 0) : kSlots - v;
  PaneScrollTo(pane, std::max(first, 0));
  // Worked out after the scroll from the pane's actual first row, since CalMsgEditRow adds that
  // same value to get the slot.
  const int row = slot - FirstVisible(pane);
  PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(row), kCallTextColumn));
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  SelectPaneRow(pane, row);
  SetFocus(pane);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

// A pane without an editor counts as empty.
bool EditorEmpty(HWND pane) {
  HWND editor = EditorOf(pane);
  return !editor || GetWindowTextLengthA(editor) == 0;
}

// Ctrl+Alt+C and the row menu's Mark Done: an empty row beeps; a call is toggled, stored and
// sorted into its place.
void MarkCurrentCallDone(HWND pane) {
  if (EditorEmpty(pane)) {
    MessageBeep(0);
    return;
  }
  // The toggle changes just g_calls.current and the sort works on g_calls.day, so the commit has
  // to stand between them.
  ToggleCallDone(pane);
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  SortDayCalls(pane);
}

// The call entry dialog for the editor's row; after OK the row is committed and the day ordered.
void EditCurrentCallInDialog(HWND pane) {
  g_calls.notInDialog = 0;
  // Brings what was typed into the record first, so the dialog opens with it.
  store::EditorTextToCallRecord(pane, g_calls.current);
  const std::uint32_t defaults = g_calls.defaultFlags;
  const int answer = RunCallEntryDialog(pane, g_calls.current, Cal().currentDate, g_calls.defaultFlags);
  // Compared whatever the answer, because the dialog can change the defaults and then be
  // cancelled.
  if (g_calls.defaultFlags != defaults) KeepDefaultCallFlags();
  if (answer == 1) {
    SetModified(pane, true);
    SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
    SortDayCalls(pane);
  }
  g_calls.notInDialog = 1;
}

void DateCurrentCallToday(HWND pane) {
  // An empty row that has a date already only beeps; an empty undated row gets today's date.
  if (EditorEmpty(pane) && panes::CallHasDate(g_calls.current)) {
    MessageBeep(0);
    return;
  }
  // Changes the current record alone; the date reaches the day blocks with the next
  // CalMsgCommitRow.
  panes::SetCallDateFromTime(g_calls.current, cal::CalendarNow());
  // An empty row dated today is kept as a row of its own only once it has a text.
  if (HWND editor = EditorOf(pane)) SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  SetModified(pane, true);
  InvalidateRect(pane, nullptr, TRUE);
}

int OnKeyDown(HWND pane, WPARAM key, LPARAM data) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  switch (key) {
    case VK_RETURN:
      // A real key press carries a repeat count and so a non-zero lParam. A message sent with 0
      // opens the dialog without Ctrl+Alt.
      if ((ctrl && alt) || data == 0) {
        EditCurrentCallInDialog(pane);
        return 0;
      }
      // Ctrl+Enter is swallowed; a plain Enter goes on to PaneForwardKey.
      if (ctrl) return 0;
      break;
    case 'C': case 99:
      if (ctrl && alt) {
        MarkCurrentCallDone(pane);
        return 0;
      }
      break;
    case 'U': case 117:
      if (ctrl && alt) {
        DateCurrentCallToday(pane);
        return 0;
      }
      break;
    case 'T': case 116:
      if (ctrl && alt) return 0;
      break;
    // These keys end here and are not forwarded.
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_INSERT:
    case 'A': case 'E': case 'I': case 'O': case 97: case 101: case 105: case 111:
      return 0;
    default: break;
  }
  PaneForwardKey(pane, key, data);
  return 0;
}

DayPaneRows RowsOf(HWND pane) { return DayPaneRows{pane, &g_calls.day, store::kCallsKind}; }

// Kept between messages: button down, move and up all work on this same object.
ListPaneMouse g_mouse;

// A click on the done cell toggles the mark; an empty open row only beeps.
void ReleaseOnDoneCell(HWND pane, int row) {
  // An empty row that is marked done can still be clicked, so that its mark can be taken off.
  if (EditorEmpty(pane) && !panes::CallIsDone(g_calls.current)) {
    MessageBeep(0);
    return;
  }
  ToggleCallDone(pane);
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(row), 0);
  SortDayCalls(pane);
}
static_assert(kCallDoneColumn == kListDoneColumn);

// A double click (and a press on the date cell): with Ctrl the row becomes the selection; on the
// date cell (with the single-click option only its right third) the call entry dialog opens.
void CallDoubleClick(HWND pane, int x, int y) {
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  // Either value means that the point is on no row.
  if (hit == 0xFFFFFFFFu || LOWORD(hit) == 0xFFFF) return;
  const int row = LOWORD(hit), column = HIWORD(hit);
  ListPaneState s{};
  ReadPaneState(pane, s);
  if (row >= std::min<int>(s.visibleRows, kSlots)) return;
  if (GetKeyState(VK_CONTROL) < 0) {
    // With Ctrl and Shift together nothing happens.
    if (GetKeyState(VK_SHIFT) >= 0) SelectPaneRow(pane, row);
    return;
  }
  // Only the row open in the editor can open the dialog, because the dialog edits g_calls.current.
  if (column != kCallDateColumn || row != s.currentRow) return;
  if (TestPlannerOption(cal::kOptSingleClick)) {
    const cal::PaneGrid grid = PaneGridOf(pane);
    if (grid.columns.size() <= kCallDateColumn) return;
    const cal::PaneColumn date = grid.columns[kCallDateColumn];
    // For a date column at 296 with width 88 the limit is 296 + 58 = 354: a click left of it does
    // nothing.
    if (x < date.left + 2 * date.width / 3) return;
  }
  EditCurrentCallInDialog(pane);
}

ListPaneMouseHooks MouseHooks() {
  ListPaneMouseHooks hooks;
  hooks.releaseOnDoneCell = ReleaseOnDoneCell;
  // Without the single-click option a press on the date cell opens the dialog at once.
  hooks.pressOnLastColumn = [](HWND pane, int x, int y) {
    // With the option on, the press is declined here and the dialog waits for WM_LBUTTONDBLCLK,
    // which goes to CallDoubleClick.
    if (TestPlannerOption(cal::kOptSingleClick)) return false;
    CallDoubleClick(pane, x, y);
    return true;
  };
  hooks.deleteSelection = [](HWND pane) { DeleteDayPaneSelection(RowsOf(pane)); };
  hooks.rowHasText = [] { return !g_calls.current.text1.empty(); };
  hooks.rowDone = [] { return panes::CallIsDone(g_calls.current); };
  return hooks;
}

// The pane's day of a date read again and put in the calls order.
bool ReloadSorted(HWND pane, TimeValue date) {
  if (!ReadShownDay(pane, date)) return false;
  SortDayCalls(pane);
  return true;
}


// The flags word new calls get: hexadecimal text in the calls section of the calendar's settings.
void LoadDefaultCallFlags() {
  char text[128] = {0};
  if (!CalendarPath().empty())
    cal::IniReadStringById(cal::PlannerIniPath(CalendarPath()), 13855, 13952, text, sizeof text, 13079);
  const std::uint32_t flags = text[0] ? ParseDefaultFlagsText(text) : 0;
  g_calls.defaultFlags = flags == 0 ? ::kTextSafeUnset : flags;
}

// A card dropped on a row: the call there takes the default flags when it has none.
int DropCardOnCalls(HWND pane, LPARAM point) {
  const int row = DropCardTextAt(pane, GetParent(pane), point, CardDropText());
  // A negative row means that nothing was dropped, and the current call is left alone.
  if (row < 0) return 0;
  if (g_calls.current.words[5] == 0 || g_calls.current.words[5] == ::kTextSafeUnset)
    g_calls.current.words[5] = g_calls.defaultFlags;
  if (HWND editor = EditorOf(pane)) SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(CalendarRowFont(false)), TRUE);
  InvalidatePaneRows(pane, row, row + 1);
  SetFocus(pane);
  return 0;
}

LRESULT OnCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // Notifications from the editor come through WM_COMMAND too, so they are answered before the id
  // is taken for a command.
  if (id == kCallEditorId) {
    if (HIWORD(wParam) == EN_MAXTEXT) MessageBeep(0);
    // What is typed reaches the current call at once: the row's icon cell and the editor's
    // colours follow it (a pane emptying its own editor changes nothing).
    if (HIWORD(wParam) == EN_CHANGE && !Editor().textResetting) {
      store::EditorTextToCallRecord(pane, g_calls.current);
      InvalidatePaneRows(pane, CurrentRow(pane), CurrentRow(pane) + 1);
    }
    return 0;
  }
  switch (id) {
    case kCmdSavePaneDay: return SavePaneDay(pane, g_calls.day, lParam, store::kCallsKind);
    case kCmdDropChanges: return RevertPaneStore(pane, store::kCallsKind);
    case kCmdQueryModified: return PaneIsModified(pane);
    case kCmdDropCardText: return DropCardOnCalls(pane, lParam);
    case kCmdDeleteRows:
      DeleteDayPaneSelection(RowsOf(pane));
      frame::RecordPaneUndo(2108);
      return 0;
    case kCmdToggleDone:
      MarkCurrentCallDone(pane);  // the row menu's Mark Done: as Ctrl+Alt+C
      return 0;
    case kCmdRepeatCall:
      // The selected rows are deleted only when the repeat reports 1; after any other result they
      // stay.
      if (RepeatPaneEntry(pane, store::kCallsKind, [pane](TimeValue d) { return ReloadSorted(pane, d); }) == 1)
        DeleteDayPaneSelection(RowsOf(pane));
      return 0;
    case kCmdOpenCalendar:
      // The first function resets what belonged to the previous calendar, the default flags and
      // the day; the second loads a date from the new one.
      return ReloadDayPaneForCalendar(pane, reinterpret_cast<const char*>(lParam),
                                      [] {
                                        LoadDefaultCallFlags();
                                        store::ClearDayRecord(g_calls.day, store::kCallsKind);
                                      },
                                      [pane](TimeValue d) { return ReloadSorted(pane, d); });
    case kCmdCarryForward:
      return CarryOpenEntriesIntoToday(pane, store::kCallsKind, 2048, static_cast<TimeValue>(lParam),
                                       [pane](TimeValue d) { return ReloadSorted(pane, d); });
    case kCmdMoveRows:
      return MoveSelectedOpenEntries(pane, store::kCallsKind, static_cast<TimeValue>(lParam),
                                     [pane](TimeValue d) { return ReloadSorted(pane, d); });
    default: break;
  }
  LRESULT result = 0;
  // Commands without a case above go to the code shared by the day panes; one it does not answer
  // gives 0.
  if (AnswerDayPaneRowCommand(RowsOf(pane), id, lParam, &result)) return result;
  return 0;
}

int OnCreate(HWND pane) {
  // The reset comes first because LoadDefaultCallFlags stores its result in g_calls.
  g_calls = CallPaneModule{};
  g_calls.pane = pane;
  LoadDefaultCallFlags();
  // The pane's state, columns, scroll bar and editor have to exist before the values below are
  // set. A failure returns -1, which makes CallWndProc refuse WM_CREATE and the window is not
  // created.
  if (!AllocPaneState(pane) || !PaneInitColumns(pane, 4) || !PaneCreateScrollBar(pane, kCallScrollBarId) ||
      !PaneCreateEditor(pane, kCallEditorId, CalendarRowFont(false)))
    return -1;
  const int rowHeight = CalendarRowHeight();
  PaneSetValue(pane, MAKELONG(0, kCallTextColumn), kSelCurrent);
  PaneSetValue(pane, rowHeight + 5, kSelRowsTop);
  PaneSetValue(pane, 0, kSelFirstVisible);
  PaneSetValue(pane, kSlots, kSelRowCount);
  store::ClearDayRecord(g_calls.day, store::kCallsKind);
  // Without an open calendar the pane starts with the cleared day. A failed read also stops the
  // creation.
  if (!CalendarPath().empty() &&
      store::ReadDayRecord(CalendarPath(), Cal().currentDate, g_calls.day, store::kCallsKind, true, true) < 0)
    return -1;
  // Besides sorting, this loads the current row into the new editor.
  SortDayCalls(pane);
  return 0;
}

}  // namespace

store::DayBlocks& CallPaneDay() { return g_calls.day; }
std::uint32_t& CallPaneDefaultFlags() { return g_calls.defaultFlags; }
void KeepCallPaneDefaultFlags() { KeepDefaultCallFlags(); }
store::CallSlotRecord& CurrentCall() { return g_calls.current; }

// Flips the mark in g_calls.current and nowhere else; callers commit the row and then sort the
// day. Setting the editor's modify flag makes the row count as changed even though its text is the
// same.
void ToggleCallDone(HWND pane) {
  g_calls.current.words[5] ^= store::kCallDoneFlag;
  if (HWND editor = EditorOf(pane)) {
    const bool alternate = panes::CallIsDone(g_calls.current) && TestPlannerOption(kPlannerDoneInAlternateFont);
    SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(CalendarRowFont(alternate)), TRUE);
    SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  }
  SetModified(pane, true);
  InvalidatePaneRows(pane, CurrentRow(pane), CurrentRow(pane) + 1);
}

// Sorts the day blocks in place, so the changes of the open row must be committed first: loading
// the row again overwrites g_calls.current.
int SortDayCalls(HWND pane) {
  panes::SortDayCallBlocks(g_calls.day);
  // Row numbers may stand for other calls after the sort, so a selection in this pane is dropped.
  if (CurrentPaneSelection().pane == pane) ClearPaneSelection(pane, FALSE);
  // The editor stays at its row number and does not follow the call it showed before.
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

LRESULT CALLBACK CallWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign: a captured mouse can be left of or above the pane, where the
  // coordinates are negative.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE: return OnCreate(pane) == 0 ? 0 : -1;
    case WM_DESTROY:
      FreePaneState(pane);
      // Clears the module only if it still belongs to this window, so destroying another pane
      // leaves it alone.
      if (g_calls.pane == pane) g_calls = CallPaneModule{};
      return 0;
    case WM_PAINT: PaintCallPane(pane); return 0;
    case WM_SIZE:
      LayoutCallColumns(pane, LOWORD(lParam), HIWORD(lParam));
      SizeListPane(pane, lParam);
      return 0;
    case WM_KEYDOWN:
      // Delete removes rows only when several are selected; otherwise the key takes the usual way
      // through OnKeyDown.
      if (wParam == VK_DELETE && PaneHasMultiRowSelection(pane)) return DeleteDayPaneSelection(RowsOf(pane)), 0;
      return OnKeyDown(pane, wParam, lParam);
    case WM_UNDO: return UndoDayPaneRows(RowsOf(pane), static_cast<DWORD>(wParam));
    case WM_COMMAND: return OnCommand(pane, wParam, lParam);
    case WM_LBUTTONDOWN: ListPaneButtonDown(pane, g_mouse, MouseHooks(), x, y); return 0;
    case WM_MOUSEMOVE: ListPaneMouseMove(pane, g_mouse, x, y, wParam); return 0;
    case WM_LBUTTONUP: ListPaneButtonUp(pane, g_mouse, MouseHooks(), x, y); return 0;
    case WM_LBUTTONDBLCLK: CallDoubleClick(pane, x, y); return 0;
    case WM_RBUTTONDOWN: ListPaneRightButtonDown(pane, g_mouse, MouseHooks(), x, y, wParam); return 0;
    case WM_SETCURSOR:
      // Over a child window such as the editor, wParam is not the pane, and the message goes on to
      // the default handling.
      if (reinterpret_cast<HWND>(wParam) != pane) break;
      UpdateListPaneCursor(pane);
      return TRUE;
    case WM_CTLCOLOREDIT:
      // A null brush means no colours for this control, and the message goes on to the default
      // handling.
      if (HBRUSH brush = ListPaneEditorColors(pane, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                              panes::CallIsPast(g_calls.current, cal::CalendarNow()),
                                              panes::CallIsDone(g_calls.current)))
        return reinterpret_cast<LRESULT>(brush);
      break;
    case CalMsgSaveReload: return CallPaneSaveAndReload(pane);
    case CalMsgCommitRow: return CallPaneCommitEdit(pane, static_cast<int>(wParam));
    case CalMsgEditRow: return ShowCallInEditor(pane, static_cast<int>(wParam));
    case CalMsgGoToDay: return CallPaneGoToDate(pane, static_cast<TimeValue>(lParam));
    default: break;
  }
  LRESULT common = 0;
  // Messages left over are offered to the code shared by the list panes before Windows gets them.
  if (AnswerCommonListPaneMessage(pane, message, wParam, lParam, &common)) return common;
  return DefWindowProcA(pane, message, wParam, lParam);
}

BOOL RegisterCallPaneClass(HINSTANCE instance) { return RegisterListPaneClass(instance, kClassName, CallWndProc); }

HWND CreateCallPane(HWND parent, HINSTANCE instance) {
  RegisterCallPaneClass(instance);
  return CreateListPaneWindow(parent, instance, kClassName, kCallPaneId);
}

void RegisterCallPaneKind() {
  RegisterPaneKind({store::kCallsKind, cal::PaneChildId(store::kCallsKind), kClassName, RegisterCallPaneClass,
                    CreateCallPane});
}
