/*
 * Runs the day list pane: one day of 96 item rows that is loaded, edited, sorted, moved between
 * dates and written back. The window procedure takes its own messages first, sends commands to
 * OnCommand and offers the rest to the shared item pane code. State lives in the single g_list, so
 * it belongs to the pane created last. Text being typed sits in the editor until CalMsgCommitRow
 * moves it into the day, so saving, changing date and sorting by keys commit first and send
 * CalMsgEditRow afterwards to load the editor again.
 */
#include "panes/ui/DayListPane.h"
#include "panes/ui/CardDrops.h"

#include "frame/PaneNeighbours.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneContainer.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneRelease.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/ItemOrdering.h"
#include "panes/ItemPaneSettings.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/PaneCommands.h"
#include "store/PlannerDates.h"
#include "panes/OpenEntryMoves.h"
#include "panes/ui/DayPaneMoves.h"
#include "panes/ui/DayPaneRowCommands.h"
#include "panes/ui/ItemPane.h"
#include "panes/ui/ListPaneWindow.h"
#include "panes/ui/ListRowPainting.h"
#include "store/CalItemColumns.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"
#include "store/ui/EditorTransfer.h"
#include "frame/Views.h"

#include <algorithm>
#include <string>

namespace {

constexpr char kClassName[] = "HalvernDayListPane";
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kSlots = 96;

// Declared ahead because the module below calls it when a done mark changes.
int SortDayItems(HWND pane);

// Gives the shared item pane code its view of this pane. One day fills the whole list, so a row
// number is also the slot number, 0 to 95, and the blocks are the same for every row.
struct DayListModule : ItemPaneRows {
  HWND pane = nullptr;
  store::DayBlocks day;
  panes::ItemSortSettings sort;
  store::DayBlocks& BlocksOfRow(int) override { return day; }
  int SlotOfRow(int row) const override { return row; }
  int RowCount() const override { return kSlots; }
  int StoreKind() const override { return store::kDayListKind; }
  void AfterDoneChanged(HWND p) override { SortDayItems(p); }
  void DeleteRowsDroppedOnIcon(HWND p) override;
};
DayListModule g_list;
void ResetModule() { g_list = DayListModule{}; }

int CurrentRow(HWND pane) { return ListPaneCurrentRow(pane); }
void SetModified(HWND pane, bool on) { PaneSetValue(pane, on ? 1 : 0, kSelModified); }

// Puts the day in its fixed order. Items may change rows, so a selection held by this pane is
// dropped and the editor is loaded again from whatever item now stands in the current row. It does
// not commit the editor, so a caller with typed text must do that first.
int SortDayItems(HWND pane) {
  panes::SortStoredDayItems(g_list.day);
  if (CurrentPaneSelection().pane == pane) ClearPaneSelection(pane, FALSE);
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

// Answers 1 when the day is stored or there is nothing to store, and 0 after showing an error. A
// failed write leaves the modified mark set, so a later save tries again.
int WriteLoadedDay(HWND pane) {
  if (PaneHoldsUnwritableChanges(pane)) {
    ShowItemStoreError(pane, store::kStoreFileError);
    return 0;
  }
  if (!PaneIsModified(pane) || !PaneHoldsCalendarRows(pane)) return 1;
  // The rows belong to the loaded date, which can differ from the calendar's current date while
  // the calendar is moving to another day.
  const int r = store::WriteDayRecord(CalendarPath(), Cal().loadedDate, g_list.day, true, store::kDayListKind);
  if (r == 1) {
    SetModified(pane, false);
    SetPlannerOption(2, 1);
    return 1;
  }
  ShowItemStoreError(pane, r);
  return 0;
}

int ReadShownDay(HWND pane, TimeValue date) {
  // The read goes straight into the shown day, so changes must have been written before this. Only
  // a negative result counts as an error.
  const int r = store::ReadDayRecord(CalendarPath(), date, g_list.day, store::kDayListKind, true, true);
  if (r < 0) {
    ShowItemStoreError(pane, r);
    return 0;
  }
  NotePaneRowsRead(pane);
  return 1;
}

// A day that could not be written stays loaded with its changes, and the answer is 0.
int SaveAndReload(HWND pane) {
  // The order matters: the commit brings the typed text into the day, the write stores it, and
  // only then may the read below replace the rows.
  if (!SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0) || !WriteLoadedDay(pane)) return 0;
  if (!ReadShownDay(pane, Cal().currentDate)) return 0;
  return SortDayItems(pane);
}

int GoToDate(HWND pane, TimeValue date) {
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  // For the date already loaded the store is left alone; only the editor and the painting are
  // refreshed.
  if (cal::CompareDates(date, Cal().loadedDate) != 0) {
    if (!WriteLoadedDay(pane) || !ReadShownDay(pane, date)) return 0;
  }
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

// The pane's day of a date read again and put in the fixed order.
bool ReloadOrdered(HWND pane, TimeValue date) {
  if (!ReadShownDay(pane, date)) return false;
  SortDayItems(pane);
  return true;
}

// The result points at the module's day and does not copy it, so row commands change the shown
// rows directly.
DayPaneRows RowsOf(HWND pane) { return DayPaneRows{pane, &g_list.day, store::kDayListKind}; }

void DayListModule::DeleteRowsDroppedOnIcon(HWND p) { DeleteDayPaneSelection(RowsOf(p)); }

void LoadSettings() {
  const panes::ItemPaneSettings s =
      panes::LoadItemPaneSettings(cal::PlannerIniPath(CalendarPath()), panes::kDayListSettingsSection);
  // The shown column is held twice, in the sort settings and in the module's own field, and both
  // must be kept equal.
  g_list.sort = s.sort;
  g_list.shownColumn = s.sort.shownColumn;
  g_list.newItemFlags = s.newItemFlags;
}

// The two-key sort by the settings (a column's sort has it as its first key).
int SortByKeys(HWND pane, const panes::ItemSortSettings& settings) {
  // Without this commit the keys would be taken from the item as it was before the current typing.
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  std::vector<panes::ItemSortRecord> records;
  // Any answer but 1 leaves the order and the modified mark as they were; the selection and editor
  // are still refreshed below.
  if (panes::SortDayListByKeys(g_list.day, records, settings, cal::CalendarNow()) == 1) {
    panes::RewriteDayInOrder(g_list.day, records);
    SetModified(pane, true);
  }
  if (CurrentPaneSelection().pane == pane) ClearPaneSelection(pane, FALSE);
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

// The shown column chosen in the column list; with option 0x2000 the day is sorted by it.
int ChooseColumn(HWND pane, int column) {
  ChangeShownColumn(pane, g_list, column);
  // Taken back from the module, not from the argument, so the settings follow what the change
  // really left shown.
  g_list.sort.shownColumn = static_cast<std::int16_t>(g_list.shownColumn);
  // Chosen in the day view: the containers' column lists follow.
  if (frame::IsCalendarView()) SyncDayListColumnChoice(pane, g_list.shownColumn - store::kColumnCategory1);
  if (!TestPlannerOption(0x2000)) return 0;
  // Works on a copy, so the first key picked in the sort dialog survives a sort by column; the
  // second key and the direction still come from the settings.
  panes::ItemSortSettings byColumn = g_list.sort;
  byColumn.firstKey = static_cast<std::int16_t>(g_list.shownColumn);
  byColumn.doneLast = TestPlannerOption(0x4000) ? 1 : 0;
  return SortByKeys(pane, byColumn);
}

int SortWithDialog(HWND pane) {
  ItemSortChoice choice;
  choice.dayList = 1;
  choice.firstKey = g_list.sort.firstKey;
  choice.secondKey = g_list.sort.secondKey;
  choice.firstAscending = g_list.sort.ascending;
  // The choice is a separate object, so leaving the dialog without accepting changes no setting
  // and sorts nothing.
  if (RunItemSortDialog(pane, choice) != 1) return 0;
  g_list.sort.firstKey = choice.firstKey;
  g_list.sort.secondKey = choice.secondKey;
  g_list.sort.ascending = choice.firstAscending;
  return SortByKeys(pane, g_list.sort);
}

// Command 13156: today's open items go to tomorrow, and the calendar shows tomorrow.
int MoveOpenItemsToTomorrow(HWND pane) {
  const TimeValue now = cal::CalendarNow();
  const TimeValue tomorrow = store::AddDaysToTime(now, 1);
  // An answer of 0 leaves the calendar on its present date.
  if (CarryOpenEntriesTo(pane, store::kDayListKind, now, tomorrow,
                         [pane](TimeValue d) { return ReloadOrdered(pane, d); }) == 0)
    return 1;
  if (HWND calendar = Cal().window) {
    HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    // The date goes first, because a reload in this pane reads the calendar's current date.
    SendMessageA(calendar, CalMsgSetDate, 0, tomorrow);
    SendMessageA(calendar, CalMsgSaveReload, 0, tomorrow);
    SetCursor(old);
  }
  return 1;
}

LRESULT OnCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The editor's notifications arrive as commands too; they end here, so they never reach the
  // command switch.
  if (id == kDayListEditorId) {
    if (HIWORD(wParam) == EN_MAXTEXT) MessageBeep(0);
    return 0;
  }
  switch (id) {
    case kCmdSavePaneDay: return SavePaneDay(pane, g_list.day, lParam, store::kDayListKind);
    case kCmdDropChanges: return RevertPaneStore(pane, store::kDayListKind);
    case kCmdQueryModified: return PaneIsModified(pane);
    case kCmdDropCardText: return DropCardOnItemPane(pane, g_list, GetParent(pane), lParam, CardDropText()), 0;
    case kCmdCarryForward:
      return CarryOpenEntriesIntoToday(pane, store::kDayListKind, 0x1000, static_cast<TimeValue>(lParam),
                                       [pane](TimeValue d) { return ReloadOrdered(pane, d); });
    case kCmdMoveRows:
      return MoveSelectedOpenEntries(pane, store::kDayListKind, static_cast<TimeValue>(lParam),
                                     [pane](TimeValue d) { return ReloadOrdered(pane, d); });
    case kCmdOpenCalendar:
      // The two callbacks are the pane's own part of opening a calendar: the first takes that
      // calendar's settings and empties the day, the second loads and orders a date.
      return ReloadDayPaneForCalendar(pane, reinterpret_cast<const char*>(lParam),
                                      [] {
                                        LoadSettings();
                                        store::ClearDayRecord(g_list.day, store::kDayListKind);
                                      },
                                      [pane](TimeValue d) { return ReloadOrdered(pane, d); });
    case kCmdDeleteRows:
      DeleteDayPaneSelection(RowsOf(pane));
      frame::RecordPaneUndo(2108);
      return 0;
    case kCmdToggleDone: return ToggleItemDoneByCommand(pane, g_list), 0;
    case kCmdRepeatItem:
      // The selected rows are deleted only after the repeat reports 1, so any other answer keeps
      // them.
      if (RepeatPaneEntry(pane, store::kDayListKind, [pane](TimeValue d) { return ReloadOrdered(pane, d); }) == 1)
        DeleteDayPaneSelection(RowsOf(pane));
      return 0;
    case kCmdSortDayList: return SortWithDialog(pane), 0;
    case kCmdTodayToTomorrow: return MoveOpenItemsToTomorrow(pane);
    case kCmdColumnChoice:
      // Zero means no column was chosen, and choosing the shown column again does nothing, so it
      // causes no new sort.
      if (const int column = ChosenColumn(wParam, lParam); column && column != g_list.shownColumn) ChooseColumn(pane, column);
      return 0;
    default: break;
  }
  LRESULT result = 0;
  // Ids not handled above are offered to the row commands shared by the day panes; an id unknown
  // there too answers 0.
  if (AnswerDayPaneRowCommand(RowsOf(pane), id, lParam, &result)) return result;
  return 0;
}

int OnCreate(HWND pane) {
  // The module is reset and tied to this window before anything can fail: a -1 from WM_CREATE
  // destroys the window, and WM_DESTROY then finds its own pane here to clean up.
  ResetModule();
  g_list.pane = pane;
  // The state is allocated first and the chain stops at the first failure, so no later step runs
  // without the earlier ones.
  if (!AllocPaneState(pane) || !PaneInitColumns(pane, 4) || !PaneCreateScrollBar(pane, kDayListScrollBarId) ||
      !PaneCreateEditor(pane, kDayListEditorId, CalendarRowFont(false)) ||
      !PaneCreateCombo(pane, kColumnListId, CalendarRowFont(false)))
    return -1;
  if ((GetWindowLongPtrA(pane, GWL_STYLE) & kDayListWithDatePicker) && !PaneCreateDatePicker(pane, kDatePickerId)) return -1;
  // Row 0 goes in the low word and the column in the high word.
  PaneSetValue(pane, MAKELONG(0, kItemTextColumn), kSelCurrent);
  // The rows start below a strip one row high plus 5 pixels: with a row height of 16 the first row
  // is at y = 21.
  PaneSetValue(pane, CalendarRowHeight() + 5, kSelRowsTop);
  PaneSetValue(pane, 0, kSelFirstVisible);
  PaneSetValue(pane, kSlots, kSelRowCount);
  if (!CalendarPath().empty()) LoadSettings();
  // With no calendar open the pane still needs a valid empty day, and the sort below works on it.
  store::ClearDayRecord(g_list.day, store::kDayListKind);
  if (!CalendarPath().empty() &&
      store::ReadDayRecord(CalendarPath(), Cal().currentDate, g_list.day, store::kDayListKind, true, true) < 0)
    return -1;
  SortDayItems(pane);
  SelectShownColumn(pane, g_list.shownColumn);
  return 0;
}

}  // namespace

store::DayBlocks& DayListPaneDay() { return g_list.day; }
store::CalItem& EditedDayItem() { return g_list.edited; }
int DayListShownColumn() { return g_list.shownColumn; }

bool DayItemIsOverdue(const store::CalItem& item, TimeValue now) { return ItemIsOverdue(item, now); }

LRESULT CALLBACK DayWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(pane) == 0 ? 0 : -1;
    case WM_DESTROY:
      FreePaneState(pane);
      // Another day list may have been created since and taken over the module; destroying the
      // older window must not empty the newer one's day.
      if (g_list.pane == pane) ResetModule();
      return 0;
    case WM_KEYDOWN:
      // Delete removes rows only when several are selected; otherwise the key goes on to the
      // ordinary key handling.
      if (wParam == VK_DELETE && PaneHasMultiRowSelection(pane)) return DeleteDayPaneSelection(RowsOf(pane)), 0;
      return ItemPaneKeyDown(pane, g_list, wParam, lParam);
    case WM_UNDO: return UndoDayPaneRows(RowsOf(pane), static_cast<DWORD>(wParam));
    case WM_COMMAND: return OnCommand(pane, wParam, lParam);
    case CalMsgSaveReload: return SaveAndReload(pane);
    case CalMsgGoToDay: return GoToDate(pane, static_cast<TimeValue>(lParam));
    default: break;
  }
  LRESULT common = 0;
  if (AnswerItemPaneMessage(pane, g_list, message, wParam, lParam, &common)) return common;
  return DefWindowProcA(pane, message, wParam, lParam);
}

BOOL RegisterDayListClass(HINSTANCE instance) { return RegisterListPaneClass(instance, kClassName, DayWndProc); }

HWND CreateDayListPane(HWND parent, HINSTANCE instance) {
  RegisterDayListClass(instance);
  return CreateListPaneWindow(parent, instance, kClassName, kDayListPaneId);
}

void RegisterDayListPaneKind() {
  // Ties the store kind to its child id, class and creation functions; no window is made until the
  // creation function is called.
  RegisterPaneKind({store::kDayListKind, cal::PaneChildId(store::kDayListKind), kClassName, RegisterDayListClass,
                    CreateDayListPane});
}
