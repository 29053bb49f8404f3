#include "panes/ui/ToDoPane.h"

#include "panes/ToDoYear.h"
#include "platform/maker/ZnTime.h"
#include "store/StoreFile.h"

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

#include <algorithm>
#include <string>

namespace {

constexpr char kClassName[] = "HalvernToDoPane";
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kSlots = panes::kToDoRows;

int ReloadEditorRow(HWND pane);

struct ToDoModule : ItemPaneRows {
  HWND pane = nullptr;
  panes::ToDoYearLists lists;
  int loadedYear = -1;  // the year the lists were read for: they are written under it only
  store::DayBlocks& BlocksOfRow(int row) override {
    return lists[static_cast<std::size_t>(panes::ToDoRowPlaceOf(row).list)];
  }
  int SlotOfRow(int row) const override { return panes::ToDoRowPlaceOf(row).slot; }
  int RowCount() const override { return kSlots; }
  int StoreKind() const override { return store::kToDoKind; }
  void AfterDoneChanged(HWND p) override { ReloadEditorRow(p); }
};
ToDoModule g_todo;
void ResetModule() { g_todo = ToDoModule{}; }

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
  if (!PaneIsModified(pane) || g_todo.loadedYear < 0) return 1;
  const int r = panes::WriteToDoYear(CalendarPath(), g_todo.loadedYear, g_todo.lists);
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
  return 1;
}

// Lists that could not be written stay loaded with their changes, and the answer is 0.
int SaveAndReload(HWND pane) {
  if (!SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0) || !WriteLoadedDay(pane)) return 0;
  if (!ReadShownDay(pane, Cal().currentDate)) return 0;
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

int GoToDate(HWND pane, TimeValue date) {
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  if (YearOf(date) != g_todo.loadedYear) {
    if (!WriteLoadedDay(pane) || !ReadShownDay(pane, date)) return 0;
  }
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

ToDoPaneRows RowsOf(HWND pane) { return ToDoPaneRows{pane, &g_todo.lists, g_todo.loadedYear}; }

LRESULT OnCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id == kToDoEditorId) {
    if (HIWORD(wParam) == EN_MAXTEXT) MessageBeep(0);
    return 0;
  }
  switch (id) {
    case kCmdSavePaneDay: {
      SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(CurrentRow(pane)), 0);
      if (lParam == 1) SetModified(pane, true);
      return WriteLoadedDay(pane);
    }
    case kCmdDropChanges: return RevertPaneStore(pane, store::kToDoKind);
    case kCmdQueryModified: return PaneIsModified(pane);
    default: break;
  }
  LRESULT result = 0;
  if (AnswerToDoRowCommand(RowsOf(pane), id, lParam, &result)) return result;
  return 0;
}

int OnCreate(HWND pane) {
  ResetModule();
  g_todo.pane = pane;
  if (!AllocPaneState(pane) || !PaneInitColumns(pane, 4) || !PaneCreateScrollBar(pane, kToDoScrollBarId) ||
      !PaneCreateEditor(pane, kToDoEditorId, CalendarRowFont(false)))
    return -1;
  PaneSetValue(pane, MAKELONG(0, kItemTextColumn), kSelCurrent);
  PaneSetValue(pane, CalendarRowHeight() + 5, kSelRowsTop);
  PaneSetValue(pane, 0, kSelFirstVisible);
  PaneSetValue(pane, kSlots, kSelRowCount);
  for (auto& list : g_todo.lists) store::ClearDayRecord(list, store::kToDoKind);
  if (!CalendarPath().empty() && !ReadShownDay(pane, Cal().currentDate)) return -1;
  ReloadEditorRow(pane);
  return 0;
}

}  // namespace

panes::ToDoYearLists& ToDoPaneLists() { return g_todo.lists; }
int ToDoPaneYear() { return g_todo.loadedYear; }

LRESULT CALLBACK MastWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(pane) == 0 ? 0 : -1;
    case WM_DESTROY:
      FreePaneState(pane);
      if (g_todo.pane == pane) ResetModule();
      return 0;
    case WM_PAINT: PaintItemPane(pane, g_todo); return 0;
    case WM_SIZE:
      LayoutItemPaneColumns(pane, LOWORD(lParam));
      SizeListPane(pane, lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE && PaneHasMultiRowSelection(pane)) return DeleteToDoSelection(RowsOf(pane)), 0;
      return ItemPaneKeyDown(pane, g_todo, wParam, lParam);
    case WM_UNDO: return UndoToDoRows(RowsOf(pane), static_cast<DWORD>(wParam));
    case WM_COMMAND: return OnCommand(pane, wParam, lParam);
    case WM_LBUTTONDOWN:
      ItemPaneButtonDown(pane, g_todo, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_LBUTTONUP:
      ItemPaneButtonUp(pane, g_todo, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case CalMsgSaveReload: return SaveAndReload(pane);
    case CalMsgCommitRow: return CommitItemRow(pane, g_todo, static_cast<int>(wParam));
    case CalMsgEditRow: return ShowItemRow(pane, g_todo, static_cast<int>(wParam));
    case CalMsgGoToDay: return GoToDate(pane, static_cast<TimeValue>(lParam));
    default: break;
  }
  LRESULT common = 0;
  if (AnswerCommonListPaneMessage(pane, message, wParam, lParam, &common)) return common;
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
