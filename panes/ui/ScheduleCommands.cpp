#include "panes/ui/ScheduleCommands.h"

#include "calendar/CalendarClipboard.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneRelease.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/PlannerIni.h"
#include "engine/PaneDropRecord.h"
#include "engine/SlotEngine.h"
#include "engine/ui/RepeatDialog.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "panes/ui/ScheduleRowActions.h"
#include "calendar/rules/CalendarText.h"
#include "frame/PaneNeighbours.h"
#include "store/DayClipboardFile.h"
#include "store/StoreKinds.h"

namespace {

struct WaitCursor {
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  ~WaitCursor() { SetCursor(LoadCursorA(nullptr, IDC_ARROW)); }
};

int CurrentEntryIndex() {
  const int e = ScheduleBlockEntry(Sched().layout, Sched().layout.currentBlock);
  return e < 0 ? 0 : e;
}

// The selection's first slot and its end slot (past the last line: the slot after it).
bool SelectedSlots(HWND pane, int& first, int& end, int& smaller, int& larger) {
  if (!PaneHasMultiRowSelection(pane)) return false;
  const PaneSelection& sel = CurrentPaneSelection();
  smaller = std::min<int>(sel.movingEnd, sel.anchor);
  larger = std::max<int>(sel.movingEnd, sel.anchor);
  first = LineToSlot(pane, smaller);
  if (larger + ScheduleTopLine(pane) >= Sched().layout.lineCount) end = LineToSlot(pane, larger - 1) + 1;
  else end = LineToSlot(pane, larger);
  return first >= 0 && end > first;
}

int WriteTransferFile(HWND pane, UINT insertId) {
  const int r = store::WriteDayClipboardFile(cal::CalClipboardFilePath(), Sched().day, nullptr, store::kScheduleKind);
  if (r != 1) ShowScheduleStoreError(pane, r, insertId);
  return r;
}

// The rows go on the clipboard through the calendar's transfer record: the schedule's part of
// it, and what their iCalendar form needs later, when another program asks for it (the day they
// were copied from and the engine's identifiers of their entries, taken before a cut).
void NoteRowsForClipboard() {
  const ScheduleModule& m = Sched();
  cal::PaneClipRecord& record = CalendarClipRecord();
  record.path = m.clip.path;
  record.sourceKind = static_cast<std::int16_t>(store::kScheduleKind);
  record.firstRow = static_cast<std::int16_t>(m.clip.firstSlot);
  record.count = static_cast<std::int16_t>(m.clip.slotCount);
  record.sourceOffsets[0] = m.clip.journalOffset;
  record.sourceLengths[0] = m.clip.journalLength;
  ScheduleClipSource& source = CalendarScheduleClipSource();
  source = ScheduleClipSource{};
  source.day = m.loadedDate;
  for (int slot = std::max(m.clip.firstSlot, 0); slot < m.clip.firstSlot + m.clip.slotCount && slot < 96; ++slot)
    for (int index = 0; index < 3; ++index) {
      panes::ScheduleEntryId id{slot, index, 0, 0};
      if (GetEventIdAt(&id.word0, &id.word1, slot, index) == 1) source.ids.push_back(id);
    }
}

}  // namespace

ScheduleClipRecord& ScheduleTransferRecord() { return Sched().clip; }

int CutScheduleRows(HWND pane) {
  ScheduleModule& m = Sched();
  int first = 0, end = 0, a = 0, b = 0;
  if (!SelectedSlots(pane, first, end, a, b)) {
    HWND editor = ScheduleEditor(pane);
    DWORD start = 0, stop = 0;
    if (editor) SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
    if (editor && start != stop) {
      SendMessageA(editor, WM_CUT, 0, 0);
      m.undoState = 0x4000;
    }
    return 0;
  }
  WaitCursor wait;
  if (!SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1)) return 0;
  if (WriteTransferFile(pane, RID_STRING(2932)) != 1) return 0;
  const int entry = CurrentEntryIndex();
  m.clip = ScheduleClipRecord{};
  m.clip.path = CalendarPath();
  FillScheduleClipRecord(pane, m.clip, entry, m.loadedDate);
  NoteRowsForClipboard();
  if (EngineCut(m.day, first, entry) == 1) {
    ClearPaneSelection(pane, FALSE);
    RefreshAfterEngineOperation(pane, first, false);
    m.undoState = 0x7000;
    Cal().paneUndoState = 0x7000;
    PaneFocusEditor(pane);
    return 1;
  }
  return 0;
}

int CopyScheduleRows(HWND pane) {
  ScheduleModule& m = Sched();
  int first = 0, end = 0, a = 0, b = 0;
  if (!SelectedSlots(pane, first, end, a, b)) {
    HWND editor = ScheduleEditor(pane);
    DWORD start = 0, stop = 0;
    if (editor) SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
    if (editor && start != stop) SendMessageA(editor, WM_COPY, 0, 0);
    return 0;
  }
  if (WriteTransferFile(pane, RID_STRING(2932)) != 1) return 0;
  m.clip = ScheduleClipRecord{};
  m.clip.path = CalendarPath();
  m.clip.storeKind = store::kScheduleKind;
  m.clip.firstSlot = first;
  m.clip.slotCount = end - first;
  m.clip.entry = CurrentEntryIndex();
  NoteRowsForClipboard();
  ClearPaneSelection(pane, FALSE);
  EngineCopy(first, m.clip.entry);
  InvalidateRect(pane, nullptr, FALSE);
  PaneFocusEditor(pane);
  return 1;
}

int PasteScheduleRows(HWND pane) {
  ScheduleModule& m = Sched();
  // The clipboard's record says whose rows these are: the schedule's own come from the engine's
  // copy, another pane's are made into events from the transfer file.
  const cal::PaneClipRecord& record = CalendarClipRecord();
  if (record.targetKind != store::kScheduleKind) return 0;
  const int sourceKind = record.sourceKind;
  if (sourceKind < store::kScheduleKind || sourceKind > store::kToDoKind) return 0;
  WaitCursor wait;
  if (!SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1)) return 0;
  store::DayBlocks first, second;
  const int r = store::ReadDayClipboardFile(cal::CalClipboardFilePath(), first, second, sourceKind);
  if (r != 1) {
    ShowScheduleStoreError(pane, r == 0 ? -2 : r, RID_STRING(2936));
    return 0;
  }
  int target = RowSlot(pane, ScheduleCurrentRow(pane));
  int c = 0, f = 0, a = 0, b = 0;
  if (SelectedSlots(pane, c, f, a, b)) {
    target = c;
    // A selection longer than the pasted rows loses its uncovered entries first.
    for (int slot = c + m.clip.slotCount; slot < f; ++slot) {
      ScheduleSlotEntries entries;
      if (ReadScheduleSlot(entries, slot, m.day, kScheduleAllParts) <= 0) continue;
      for (int k = 0; k < 3; ++k)
        if (entries[static_cast<std::size_t>(k)].flags & kScheduleHasText) {
          ScheduleEntry empty;
          StoreScheduleEntry(empty, slot, m.day, k);
        }
    }
    ClearPaneSelection(pane, FALSE);
  }
  if (target < 0) return 0;
  if (sourceKind != store::kScheduleKind) {
    PaneDropRecord rows;
    rows.sourceKind = static_cast<std::int16_t>(sourceKind);
    rows.targetKind = static_cast<std::int16_t>(store::kScheduleKind);
    rows.dropRow = static_cast<std::int16_t>(target);
    rows.sourceRow = record.firstRow;
    rows.rowCount = record.count;
    if (CopyRowsForPaste(pane, first, &second, rows) != 1) {
      ShowScheduleStoreError(pane, -1, RID_STRING(2935));
      return 0;
    }
  }
  m.clip.targetKind = store::kScheduleKind;
  m.clip.targetSlot = target;
  if (EnginePaste(m.day, target) == 1) {
    RefreshAfterEngineOperation(pane, target, false);
    m.undoState = 0x8000;
    Cal().paneUndoState = 0x8000;
    return 1;
  }
  return 0;
}

int TranslateScheduleDrop(HWND pane, LPARAM record) {
  // The calendar's request for room (13067): the row in the low word, a slot when it pastes onto
  // a selection (mode 1). The schedule's rows stay where its lines are: the row is kept.
  const auto* request = reinterpret_cast<const PaneRowRequest*>(record);
  if (!request) return 0;
  const int row = static_cast<short>(LOWORD(request->row));
  if (row < 0) return 0;
  if (request->mode == 1) return row < 96 ? 1 : 0;
  return LineToSlot(pane, row) >= 0 ? 1 : 0;
}

int CutScheduleRowsForMove(HWND pane, LPARAM focus) {
  ScheduleModule& m = Sched();
  int first = 0, end = 0, a = 0, b = 0;
  if (!SelectedSlots(pane, first, end, a, b)) return 0;
  const int entry = CurrentEntryIndex();
  m.clip = ScheduleClipRecord{};
  m.clip.path = CalendarPath();
  FillScheduleClipRecord(pane, m.clip, entry, m.loadedDate);
  DropTransfer().sourceRow = a;
  if (EngineDragStart(m.day, first, entry) != 1) return 0;
  ClearPaneSelection(pane, FALSE);
  if (focus) {
    m.undoState = 0x9000;
    Cal().paneUndoState = 0x9000;
    PaneFocusEditor(pane);
  }
  RefreshAfterEngineOperation(pane, first, focus != 0);
  return 1;
}

// Another pane has already cut the dragged rows: it takes them back, so a refused drop loses none.
static void GiveRowsBack(int sourceKind) {
  if (sourceKind == store::kScheduleKind) return;
  if (HWND source = CalendarPaneOf(sourceKind)) SendMessageA(source, WM_UNDO, 0x9000, 0);
}

int DropScheduleRows(HWND pane, LPARAM focus) {
  ScheduleModule& m = Sched();
  const PaneDropTransfer& t = DropTransfer();
  // Rows this schedule cut for the move always come back in, whatever view named the target.
  if (t.targetKind != store::kScheduleKind && t.sourceKind != store::kScheduleKind) return 0;
  const int slot = LineToSlot(pane, t.targetRow);
  if (slot < 0) {
    GiveRowsBack(t.sourceKind);
    return 0;
  }
  m.clip.targetKind = store::kScheduleKind;
  m.clip.targetSlot = slot;
  // Rows of this schedule move through the engine; rows of another pane become new events.
  const int r = t.sourceKind == store::kScheduleKind ? EngineDrop(m.day, slot)
                                                     : InsertDroppedDayEvents(pane, m.day, CalendarPath(), t, slot);
  if (r <= 0) {
    GiveRowsBack(t.sourceKind);
    CalMessageBox(pane, RID_STRING(2903), cal::CalendarText(RID_STRING(45)).c_str(), MB_OK | MB_ICONEXCLAMATION);
  }
  RefreshAfterEngineOperation(pane, slot, focus != 0);
  if (r == 1) frame::RecordPaneUndo(4206);
  if (r == 1 && t.sourceKind == store::kScheduleKind) {
    // An entry moved within the schedule is one change of the engine's: Undo walks it back.
    m.undoState = 0x6000;
    Cal().paneUndoState = 0x6000;
  }
  return r == 1 ? 1 : 0;
}

int DeleteScheduleEntry(HWND pane, int firstRow, int endRow, int entry, bool redraw) {
  ScheduleModule& m = Sched();
  if (entry < 0) return 0;
  const int first = LineToSlot(pane, firstRow);
  int end = endRow + ScheduleTopLine(pane) >= m.layout.lineCount ? LineToSlot(pane, endRow - 1) + 1
                                                                  : LineToSlot(pane, endRow);
  if (first < 0) return 0;
  m.clip = ScheduleClipRecord{};
  m.clip.storeKind = store::kScheduleKind;
  m.clip.firstSlot = first;
  m.clip.slotCount = std::max(end - first, 1);
  m.clip.entry = entry;
  const int top = RowSlot(pane, 0), current = RowSlot(pane, ScheduleCurrentRow(pane));
  ScheduleEntry empty;
  const int r = StoreScheduleEntry(empty, first, m.day, entry);
  GetEngineDayText(m.day);
  if (r != entry) {
    if (r == kStoreEntrySlotFull) ShowScheduleStoreError(pane, -2, RID_STRING(2944));
    else if (r == kStoreEntryBadIndex) ShowScheduleStoreError(pane, -2, RID_STRING(2942));
    else if (r == kStoreEntryUnreadable) ShowScheduleStoreError(pane, -1, RID_STRING(2942));
    RebuildScheduleLayout();
    return 0;
  }
  if (redraw) {
    MarkScheduleModified(pane);
    if (RebuildScheduleLayout()) {
      UpdatePaneScroll(pane, MAKELONG(static_cast<WORD>(std::max(current, 0)), static_cast<WORD>(std::max(top, 0))));
      PlaceScheduleEditor(pane, 0, 0, ScheduleCurrentRow(pane), false);
      InvalidateRect(pane, nullptr, TRUE);
    }
  }
  ClearScheduleEntry(m.current);
  return 1;
}

int DeleteScheduleSelection(HWND pane) {
  ScheduleModule& m = Sched();
  int first = 0, end = 0, a = 0, b = 0;
  if (SelectedSlots(pane, first, end, a, b)) {
    WaitCursor wait;
    if (!SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1)) return 0;
    if (DeleteScheduleEntry(pane, a, b, CurrentEntryIndex(), true)) {
      ClearPaneSelection(pane, FALSE);
      m.undoState = 0x6000;
      Cal().paneUndoState = 0x6000;
      PaneFocusEditor(pane);
      return 1;
    }
    return 0;
  }
  HWND editor = ScheduleEditor(pane);
  DWORD start = 0, stop = 0;
  if (editor) SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
  if (editor && start < stop) {
    SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
    m.undoState = 0x3000;
    return 1;
  }
  return 0;
}

int ApplyScheduleSettings(HWND pane, const cal::ScheduleSettings* settings) {
  ScheduleModule& m = Sched();
  const int current = RowSlot(pane, ScheduleCurrentRow(pane)), top = RowSlot(pane, 0);
  CommitScheduleEditor(pane);
  if (settings) ApplyScheduleSettingsBlock(*settings);
  if (!RebuildScheduleLayout()) {
    ShowScheduleStoreError(pane, -1, RID_STRING(2941));
    return 0;
  }
  UpdatePaneScroll(pane, MAKELONG(static_cast<WORD>(std::max(current, 0)), static_cast<WORD>(std::max(top, 0))));
  LayoutSchedulePane(pane);
  PlaceScheduleEditor(pane, 0, 0, ScheduleCurrentRow(pane), false);
  ClearScheduleEntry(m.current);
  if (CurrentPaneSelection().pane == pane) ClearPaneSelection(pane, FALSE);
  InvalidateRect(pane, nullptr, TRUE);
  return 1;
}

int ReopenScheduleCalendar(HWND pane, const char* path) {
  if (!path || strcasecmp(path, CalendarPath().c_str()) != 0) return 0;
  // Opening another calendar, the calendar had the day written or dropped under its own name
  // first and the pane let go of it. A pane still holding its day (the same calendar read again)
  // writes it first, and a day that cannot be written stays (the reopen is refused). The engine
  // is then dropped without the stores' journals, which hold what was written and belong to the
  // calendar's save.
  if (PaneHoldsCalendarRows(pane) && PaneIsModified(pane) && !SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1))
    return 0;
  LetGoOfPaneRows(pane);
  SlotEngineRelease();
  ApplyScheduleSettingsBlock(Cal().file.schedule);
  ScrollToCurrentTime(pane, Cal().currentDate);
  if (HWND editor = ScheduleEditor(pane)) {
    SetWindowTextA(editor, "");
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  }
  return SendMessageA(pane, CalMsgSaveReload, 0, Cal().currentDate) != 0 ? 1 : 0;
}

int OpenScheduleRepeatDialog(HWND pane) {
  ReleaseCapture();
  const int r = OpenRepeatDialog(pane, Cal().window ? Cal().window : GetParent(pane), store::kScheduleKind);
  LoadScheduleDay(pane, Sched().loadedDate, 0);
  InvalidateRect(pane, nullptr, TRUE);
  SetPlannerOption(2, 1);
  return r;
}
