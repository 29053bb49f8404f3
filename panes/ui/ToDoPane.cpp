#include "panes/ui/ToDoPane.h"
#include "panes/ui/CardDrops.h"

#include "frame/PaneNeighbours.h"
#include "panes/ToDoYear.h"
#include "platform/maker/ZnTime.h"
#include "store/StoreFile.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneContainer.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneRelease.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/ItemOrdering.h"
#include "panes/ItemPaneSettings.h"
#include "panes/OpenEntryMoves.h"
#include "panes/ToDoCarry.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/PaneCommands.h"
#include "store/StoreSave.h"
#include "panes/ui/ItemPane.h"
#include "panes/ui/ToDoPaneRowCommands.h"
#include "panes/ui/ListPaneWindow.h"
#include "panes/ui/ListRowPainting.h"
#include "store/CalItemColumns.h"
#include "store/SlotRecordText.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"
#include "store/ui/EditorTransfer.h"

#include <strings.h>

#include <algorithm>
#include <string>

namespace {

constexpr char kClassName[] = "HalvernToDoPane";
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kSlots = panes::kToDoRows;

int ReloadEditorRow(HWND pane);

struct ToDoModule : ItemPaneRows {
  HWND pane = nullptr;
  // The whole year stays in memory (a few dozen kilobytes), so no row is ever shown or changed
  // through a list that does not hold it. `stored` is what the store held when the lists were
  // read or last written: a save writes only the lists that differ from it.
  panes::ToDoYearLists lists;
  panes::ToDoYearLists stored;
  int loadedYear = -1;  // the year the lists were read for: they are written under it only
  // The pair of lists the view lies in: leaving it saves the edits and reads the lists again.
  int pair = 0;
  panes::ItemSortSettings sort;
  store::DayBlocks& BlocksOfRow(int row) override {
    return lists[static_cast<std::size_t>(panes::ToDoRowPlaceOf(row).list)];
  }
  int SlotOfRow(int row) const override { return panes::ToDoRowPlaceOf(row).slot; }
  int RowCount() const override { return kSlots; }
  int StoreKind() const override { return store::kToDoKind; }
  void AfterDoneChanged(HWND p) override { ReloadEditorRow(p); }
  void DeleteRowsDroppedOnIcon(HWND p) override;
};
ToDoModule g_todo;
void ResetModule() {
  g_todo = ToDoModule{};
  g_todo.overdueOnItsDay = true;
  g_todo.categoryKeys = true;
}

int YearOf(TimeValue date) {
  const TimeFields* f = ZnLocalTime(&date);
  return f ? f->tm_year : 0;
}

int CurrentRow(HWND pane) { return ListPaneCurrentRow(pane); }
void SetModified(HWND pane, bool on) { PaneSetValue(pane, on ? 1 : 0, kSelModified); }

int ReloadEditorRow(HWND pane) {
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

int WriteLoadedDay(HWND pane) {
  if (PaneHoldsUnwritableChanges(pane)) {
    ShowItemStoreError(pane, store::kStoreFileError);
    return 0;
  }
  if (!PaneIsModified(pane) || g_todo.loadedYear < 0 || !PaneHoldsCalendarRows(pane)) return 1;
  const int r = panes::WriteChangedToDoLists(CalendarPath(), g_todo.loadedYear, g_todo.lists, g_todo.stored);
  if (r == 1) {
    SetModified(pane, false);
    SetPlannerOption(2, 1);
    return 1;
  }
  ShowItemStoreError(pane, r);
  return 0;
}

int ReadShownDay(HWND pane, TimeValue date) {
  const int year = YearOf(date);
  const int r = panes::ReadToDoYear(CalendarPath(), year, g_todo.lists);
  if (r < 0) {
    ShowItemStoreError(pane, r);
    return 0;
  }
  g_todo.loadedYear = year;
  g_todo.stored = g_todo.lists;
  NotePaneRowsRead(pane);
  return 1;
}

// 1426. From the scroll bar (first visible row << 16 | visible rows): nothing while the rows lie
// in the pair of lists of the view, else the edits are saved and the lists read again. From
// anyone else: always saved and read again. Lists that could not be written stay loaded with
// their changes, and the answer is 0.
int SaveAndReload(HWND pane, WPARAM sender, LPARAM rows) {
  int first = static_cast<int>(PaneGetValue(pane, kSelFirstVisible));
  if (sender == kToDoScrollBarId) {
    first = HIWORD(rows);
    if (panes::ToDoRowsInPair(g_todo.pair, first, LOWORD(rows))) return 0;
  }
  if (!SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0) || !WriteLoadedDay(pane)) return 0;
  g_todo.pair = panes::ToDoListPairOf(first);
  if (!ReadShownDay(pane, Cal().currentDate)) return 0;
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

// 1431: a to-do position (year: the lists' year, month: the list, hour x 4 + minute / 15: the
// slot) is brought into view, selected and given the focus.
int GoToToDoRow(HWND pane, TimeValue position) {
  const TimeFields* f = ZnLocalTime(&position);
  if (!f) return 0;
  const int year = f->tm_year, list = std::clamp(f->tm_mon, 0, panes::kToDoLists - 1);
  const int slot = std::clamp(f->tm_hour * 4 + f->tm_min / 15, 0, 95);
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  if (year != g_todo.loadedYear || std::min(list, panes::kToDoLists - 2) != g_todo.pair) {
    if (!WriteLoadedDay(pane)) return 0;
    const int r = panes::ReadToDoYear(CalendarPath(), year, g_todo.lists);
    if (r < 0) {
      ShowItemStoreError(pane, r);
      return 0;
    }
    g_todo.loadedYear = year;
    g_todo.stored = g_todo.lists;
    g_todo.pair = std::min(list, panes::kToDoLists - 2);
    NotePaneRowsRead(pane);
  }
  const int row = list * 96 + slot;
  ListPaneState s{};
  ReadPaneState(pane, s);
  const int v = std::max<int>(s.visibleRows, 1);
  const int first = kSlots - row > v / 2 ? std::max(row - v / 2, 0) : std::max(kSlots - v, 0);
  PaneScrollTo(pane, first);
  const int visible = row - static_cast<int>(PaneGetValue(pane, kSelFirstVisible));
  PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(visible), kItemTextColumn));
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(visible), 0);
  CurrentPaneSelection() = PaneSelection{pane, static_cast<std::int16_t>(visible + 1), static_cast<std::int16_t>(visible), 1};
  SetFocus(pane);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

ToDoPaneRows RowsOf(HWND pane) { return ToDoPaneRows{pane, &g_todo.lists, g_todo.loadedYear}; }

// To-dos dropped on the frame's drop icon go only when the user says so.
void ToDoModule::DeleteRowsDroppedOnIcon(HWND p) {
  if (CalMessageBox(p, 2905, "", MB_YESNO | MB_ICONQUESTION) == IDYES) DeleteToDoSelection(RowsOf(p));
}

void LoadSettings() {
  const panes::ItemPaneSettings s =
      panes::LoadItemPaneSettings(cal::PlannerIniPath(CalendarPath()), panes::kToDoSettingsSection);
  g_todo.sort = s.sort;
  g_todo.shownColumn = s.sort.shownColumn;
  g_todo.newItemFlags = s.newItemFlags;
}

// Command 13054: 0 saves when modified, 1 always, anything else is a path to save the store under.
// A refused commit leaves the editor's text where it is and answers 0; the other rows are still
// written, so that the calendar's save never reports a row as saved that is not.
int SaveToDoLists(HWND pane, LPARAM p) {
  HWND wasOpen = Cal().openCalendarDialog;
  Cal().openCalendarDialog = pane;
  const bool holds = PaneHoldsCalendarRows(pane);
  const bool committedOnly = p == kSaveCommittedRowsOnly;
  const bool committed =
      !holds || committedOnly || SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0) != 0;
  if (p == 1 && holds) SetModified(pane, true);
  int answer = WriteLoadedDay(pane) && committed ? 1 : 0;
  if (answer && p != 0 && p != 1 && !committedOnly &&
      store::SaveStoreFiles(CalendarPath(), reinterpret_cast<const char*>(p), store::kToDoKind) != 1)
    answer = 0;
  Cal().openCalendarDialog = wasOpen == pane ? nullptr : wasOpen;
  return answer;
}

// The whole year sorted by the settings and written list by list through the journal, saved
// first so that no unsaved edit is dropped by the reading again.
int SortWholeYear(HWND pane, const panes::ItemSortSettings& settings) {
  if (g_todo.loadedYear < 0 || !SaveToDoLists(pane, 0)) return 0;
  if (panes::SortToDoYear(g_todo.lists, settings, cal::CalendarNow()) == 1) {
    const int r = panes::WriteToDoYear(CalendarPath(), g_todo.loadedYear, g_todo.lists);
    if (r != 1) ShowItemStoreError(pane, r);
    SetPlannerOption(2, 1);
    ReadShownDay(pane, Cal().loadedDate);
  }
  return ReloadEditorRow(pane);
}

int ChooseColumn(HWND pane, int column) {
  ChangeShownColumn(pane, g_todo, column);
  g_todo.sort.shownColumn = static_cast<std::int16_t>(g_todo.shownColumn);
  if (!TestPlannerOption(0x2000)) return 0;
  panes::ItemSortSettings byColumn = g_todo.sort;
  byColumn.firstKey = static_cast<std::int16_t>(g_todo.shownColumn);
  byColumn.doneLast = TestPlannerOption(0x4000) ? 1 : 0;
  return SortWholeYear(pane, byColumn);
}

int SortWithDialog(HWND pane) {
  ItemSortChoice choice;
  choice.dayList = 0;
  choice.firstKey = g_todo.sort.firstKey;
  choice.secondKey = g_todo.sort.secondKey;
  choice.firstAscending = g_todo.sort.ascending;
  if (RunItemSortDialog(pane, choice) != 1) return 0;
  g_todo.sort.firstKey = choice.firstKey;
  g_todo.sort.secondKey = choice.secondKey;
  g_todo.sort.ascending = choice.firstAscending;
  return SortWholeYear(pane, g_todo.sort);
}

// After a move out of the lists: saved at once only when the store held nothing unsaved before.
void SettleMovedToDos(HWND pane, bool heldChanges, bool saveAtOnce) {
  const bool saved = saveAtOnce && !heldChanges &&
                     store::SaveStoreFiles(CalendarPath(), CalendarPath(), store::kToDoKind) == 1;
  if (saved) SetModified(pane, false);
  SetPlannerOption(2, saved && !panes::AnyDayStoreHoldsChanges(CalendarPath()) ? 0 : 1);
  ReadShownDay(pane, Cal().loadedDate);
  ReloadEditorRow(pane);
}

// Command 13059: to-dos due since `from` go into the day list of the current date.
int MoveDueToDos(HWND pane, TimeValue from) {
  if (!TestPlannerOption(128)) return 0;
  const TimeValue now = cal::CalendarNow();
  if (cal::CompareDates(now, from) <= 0 || !SaveToDoLists(pane, 0)) return 1;
  HWND dayList = CalendarPaneOf(store::kDayListKind);
  if (dayList) SendMessageA(dayList, WM_COMMAND, kCmdSavePaneDay, 0);
  const bool held = panes::StoreHoldsUnsavedChanges(CalendarPath(), store::kToDoKind) ||
                    panes::StoreHoldsUnsavedChanges(CalendarPath(), store::kDayListKind);
  const panes::ToDoMoveResult r =
      panes::MoveDueToDosToDayList(CalendarPath(), YearOf(Cal().currentDate), Cal().currentDate, now);
  if (r.moved == 0) return 1;
  const bool saveAtOnce = cal::IniReadIntById(cal::PlannerIniPath(CalendarPath()), 13853, 13886, 1) != 0;
  if (saveAtOnce && !held) store::SaveStoreFiles(CalendarPath(), CalendarPath(), store::kDayListKind);
  SettleMovedToDos(pane, held, saveAtOnce);
  if (dayList) SendMessageA(dayList, CalMsgSaveReload, 0, Cal().currentDate);
  return 1;
}

// Command 13159: open to-dos of the years since `from` come into this year.
int CarryToDos(HWND pane, TimeValue from) {
  const TimeValue now = cal::CalendarNow();
  if (YearOf(from) >= YearOf(now) || !SaveToDoLists(pane, 0)) return 1;
  const bool held = panes::StoreHoldsUnsavedChanges(CalendarPath(), store::kToDoKind);
  const panes::ToDoMoveResult r = panes::CarryToDosIntoYear(CalendarPath(), YearOf(from), YearOf(now));
  if (r.moved > 0) SettleMovedToDos(pane, held, true);
  if (r.overflow) CalMessageBox(pane, 13628, "", MB_OK | MB_ICONINFORMATION);
  return 1;
}

// Command 13053: the calendar named by the path was opened. Lists the pane let go of (another
// calendar was open) are not written here; lists still held (the same calendar read again) are
// written first. The calendar's lists are read before anything (the carries) may write them.
int ReloadToDoForCalendar(HWND pane, const char* path) {
  if (!path || strcasecmp(path, CalendarPath().c_str()) != 0) return 0;
  if (PaneHoldsCalendarRows(pane) && !SaveToDoLists(pane, 0)) return 0;
  LoadSettings();
  LetGoOfPaneRows(pane);
  for (auto& list : g_todo.lists) store::ClearDayRecord(list, store::kToDoKind);
  g_todo.loadedYear = -1;
  PaneSetValue(pane, MAKELONG(0, kItemTextColumn), kSelCurrent);
  PaneScrollTo(pane, 0);
  PanePlaceEditor(pane, 0);
  if (HWND editor = ListPaneEditor(pane)) {
    SetWindowTextA(editor, "");
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  }
  g_todo.pair = 0;
  if (!ReadShownDay(pane, Cal().currentDate)) return 0;
  ReloadEditorRow(pane);
  if (TestPlannerOption(0x1000) && !TestPlannerOption(0x40)) {
    SendMessageA(pane, WM_COMMAND, kCmdCarryForward, cal::ReadCarryForwardDate(CalendarPath(), true, CalLayout().carryDays));
    SendMessageA(pane, WM_COMMAND, kCmdCarryToDosIntoYear,
                 cal::ReadCarryForwardDate(CalendarPath(), false, CalLayout().carryDays));
  }
  return 1;
}

LRESULT OnCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == kToDoEditorId) {
    if (HIWORD(wParam) == EN_MAXTEXT) MessageBeep(0);
    return 0;
  }
  switch (id) {
    case kCmdSavePaneDay: return SaveToDoLists(pane, lParam);
    case kCmdDropChanges: return RevertPaneStore(pane, store::kToDoKind);
    case kCmdQueryModified: return PaneIsModified(pane);
    case kCmdDropCardText: {
      // The point comes in the calendar window's coordinates when the pane sits in one of its
      // own children, else in the parent's.
      HWND parent = GetParent(pane), from = GetParent(parent) == Cal().window ? Cal().window : parent;
      return DropCardOnItemPane(pane, g_todo, from, lParam, CardDropText()), 0;
    }
    case kCmdOpenCalendar: return ReloadToDoForCalendar(pane, reinterpret_cast<const char*>(lParam));
    case kCmdCarryForward: return MoveDueToDos(pane, static_cast<TimeValue>(lParam)), 0;
    case kCmdCarryToDosIntoYear: return CarryToDos(pane, static_cast<TimeValue>(lParam)), 0;
    case kCmdDeleteRows:
      DeleteToDoSelection(RowsOf(pane));
      frame::RecordPaneUndo(2108);
      return 0;
    case kCmdToggleDone: return ToggleItemDoneByCommand(pane, g_todo), 0;
    case kCmdSortToDo: return SortWithDialog(pane), 0;
    case kCmdColumnChoice:
      if (const int column = ChosenColumn(wParam, lParam); column && column != g_todo.shownColumn) ChooseColumn(pane, column);
      return 0;
    default:
      if (id >= kCmdToDoFirstColumn && id <= kCmdToDoLastColumn) {
        ChooseColumn(pane, id == kCmdToDoLastColumn ? store::kColumnText : static_cast<int>(id) - 91);
        return 0;
      }
      break;
  }
  LRESULT result = 0;
  if (AnswerToDoRowCommand(RowsOf(pane), id, lParam, &result)) return result;
  return 0;
}

int OnCreate(HWND pane) {
  ResetModule();
  g_todo.pane = pane;
  if (!AllocPaneState(pane) || !PaneInitColumns(pane, 4) || !PaneCreateScrollBar(pane, kToDoScrollBarId) ||
      !PaneCreateEditor(pane, kToDoEditorId, CalendarRowFont(false)) ||
      !PaneCreateCombo(pane, kColumnListId, CalendarRowFont(false)))
    return -1;
  PaneSetValue(pane, MAKELONG(0, kItemTextColumn), kSelCurrent);
  PaneSetValue(pane, CalendarRowHeight() + 5, kSelRowsTop);
  PaneSetValue(pane, 0, kSelFirstVisible);
  PaneSetValue(pane, kSlots, kSelRowCount);
  if (!CalendarPath().empty()) LoadSettings();
  for (auto& list : g_todo.lists) store::ClearDayRecord(list, store::kToDoKind);
  if (!CalendarPath().empty() && !ReadShownDay(pane, Cal().currentDate)) return -1;
  ReloadEditorRow(pane);
  SelectShownColumn(pane, g_todo.shownColumn);
  return 0;
}

}  // namespace

panes::ToDoYearLists& ToDoPaneLists() { return g_todo.lists; }
store::CalItem& EditedToDoItem() { return g_todo.edited; }
int ToDoPaneYear() { return g_todo.loadedYear; }

LRESULT CALLBACK MastWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(pane) == 0 ? 0 : -1;
    case WM_DESTROY:
      FreePaneState(pane);
      if (g_todo.pane == pane) ResetModule();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE && PaneHasMultiRowSelection(pane)) return DeleteToDoSelection(RowsOf(pane)), 0;
      return ItemPaneKeyDown(pane, g_todo, wParam, lParam);
    case WM_UNDO: return UndoToDoRows(RowsOf(pane), static_cast<DWORD>(wParam));
    case WM_COMMAND: return OnCommand(pane, wParam, lParam);
    case CalMsgSaveReload: return SaveAndReload(pane, wParam, lParam);
    case WM_VSCROLL: {
      // The scroll bar moves the view without the keyboard's check of the pair of lists.
      ScrollListPane(pane, wParam);
      ListPaneState s{};
      if (ReadPaneState(pane, s))
        SendMessageA(pane, CalMsgSaveReload, kToDoScrollBarId, MAKELONG(s.visibleRows, s.firstVisible));
      return 0;
    }
    case CalMsgGoToDay: return GoToToDoRow(pane, static_cast<TimeValue>(lParam));
    default: break;
  }
  LRESULT common = 0;
  if (AnswerItemPaneMessage(pane, g_todo, message, wParam, lParam, &common)) return common;
  return DefWindowProcA(pane, message, wParam, lParam);
}

BOOL RegisterToDoClass(HINSTANCE instance) { return RegisterListPaneClass(instance, kClassName, MastWndProc); }

HWND CreateToDoPane(HWND parent, HINSTANCE instance) {
  RegisterToDoClass(instance);
  return CreateListPaneWindow(parent, instance, kClassName, kToDoPaneId);
}

void RegisterToDoPaneKind() {
  RegisterPaneKind({store::kToDoKind, cal::PaneChildId(store::kToDoKind), kClassName, RegisterToDoClass,
                    CreateToDoPane});
}
