// The schedule pane's window: creation and release, the calendar's private messages (save and
// reload, commit, editor to row, go to day), undo through the slot engine, and the refreshes
// after the engine changed the day.
#include "panes/ui/CardTextDrops.h"
#include "panes/ui/SchedulePane.h"

#include <algorithm>
#include <cstdlib>

#include "frame/PaneNeighbours.h"
#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarCommands.h"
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
#include "engine/OneDayEventIO.h"
#include "engine/SlotEngine.h"
#include "frame/shared/TextEdition.h"
#include "panes/rules/ScheduleFieldConversion.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/DueAlarms.h"
#include "panes/ui/DueAlarms.h"
#include "panes/ui/ListPaneWindow.h"
#include "panes/ui/ScheduleCommands.h"
#include "panes/ui/ScheduleRowActions.h"
#include "panes/ui/ScheduleModule.h"
#include "platform/maker/ZnTime.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/StoreUndo.h"
#include "store/ui/EditorTransfer.h"

namespace {

constexpr char kClassName[] = "HalvernSchedulePane";

// Compares dates through CompareDates. SaveAndReload and GoToDay use it to notice that the pane is
// leaving today for another day.
bool IsToday(TimeValue date) { return cal::CompareDates(date, cal::CalendarNow()) == 0; }

// Sets the editor's text without the change being taken for typing.
struct QuietEditor {
  // A counter rather than a flag, so nested scopes work: text setting ends only when the outermost
  // QuietEditor goes out of scope, and an early return cannot leave it raised.
  QuietEditor() { ++Sched().settingText; }
  ~QuietEditor() { --Sched().settingText; }
};

// Takes the schedule block of the calendar file first, then the default entry flags from the
// planner ini. Without an open calendar the text buffer stays empty and the defaults end up unset.
void LoadScheduleSettings() {
  ApplyScheduleSettingsBlock(Cal().file.schedule);
  ForgetSlotTimeTexts();
  char text[128] = {0};
  if (!CalendarPath().empty())
    cal::IniReadStringById(cal::PlannerIniPath(CalendarPath()), 13854, 13952, text, sizeof text, 13079);
  Sched().defaultFlags = text[0] ? ParseDefaultFlagsText(text) : kUnsetPackedWord;
  // A parsed value of 0 is folded into the unset word, so later code has a single state to test
  // for "no defaults given".
  if (IsPackedWordUnset(Sched().defaultFlags) || Sched().defaultFlags == 0) Sched().defaultFlags = kUnsetPackedWord;
}

// Fills the module's day but leaves loadedDate alone; callers set that themselves once the read
// succeeds. With no calendar open it empties the day and returns 0, which callers take as success
// because they test only for negative results.
int ReadShownDay(TimeValue date) {
  ScheduleModule& m = Sched();
  if (CalendarPath().empty()) {
    store::ClearDayRecord(m.day, store::kScheduleKind);
    return 0;
  }
  const int r = store::ReadDayRecord(CalendarPath(), date, m.day, store::kScheduleKind, true, true);
  if (r >= 0 && m.pane) NotePaneRowsRead(m.pane);
  return r;
}

// Writes the loaded day when it holds changes: 1 written or nothing to write; else 0 after the
// message, with the day and its modified flag kept for a later try.
int WriteLoadedDay(HWND pane, UINT insertId) {
  // Asked before the test for "nothing to write", so that changes which cannot be written are
  // reported instead of being passed over as a success.
  if (PaneHoldsUnwritableChanges(pane)) {
    ShowScheduleStoreError(pane, store::kStoreFileError, insertId);
    return 0;
  }
  if (!PaneIsModified(pane) || !PaneHoldsCalendarRows(pane)) return 1;
  if (CalendarPath().empty()) return 1;
  // The day goes out under loadedDate, the date its rows were read for. Callers must therefore
  // write before they set loadedDate to the next day.
  const int r = store::WriteDayRecord(CalendarPath(), Sched().loadedDate, Sched().day, true, store::kScheduleKind);
  if (r == 1) {
    PaneSetValue(pane, 0, kSelModified);
    SetPlannerOption(2, 1);
    return 1;
  }
  ShowScheduleStoreError(pane, r, insertId);
  return 0;
}

// The default flags for a new entry: unset flags take the default word; flags that say no more
// than "has text" (and "has a note") take it with those bits.
void GiveNewEntryDefaults(ScheduleEntry& e, int slot) {
  // The bits of the unset word are masked off, so that only flags given to this entry are compared
  // below.
  const std::uint32_t own = e.flags & ~kUnsetPackedWord;
  if (IsPackedWordUnset(e.flags)) {
    e.flags = Sched().defaultFlags;
    if (e.text.size()) e.flags |= kScheduleHasText;
  } else if (own == kScheduleHasText || own == (kScheduleHasText | kScheduleHasNote)) {
    // Only the bare text and note bits are combined with the defaults. An entry with any further
    // flag already carries a choice and keeps its flags as they are.
    e.flags = Sched().defaultFlags | own;
  }
  SlotTimeRange(&e.time, slot, CurrentScheduleSettings().interval);
}

// Stores the editor's text in the day and shows the result. Returns 1 when stored or when there
// was nothing to store, and 0 for a row without a valid slot or when the store fails. Slots are
// quarter hours, 96 a day, so 0 to 95 is the valid range.
int CommitRow(HWND pane, int row) {
  ScheduleModule& m = Sched();
  const int slot = RowSlot(pane, row);
  if (slot < 0 || slot > 95) return 0;
  HWND editor = ScheduleEditor(pane);
  // An untouched editor leaves before the day is marked modified, so merely moving from row to row
  // does not cause a write.
  if (!editor || !SendMessageA(editor, EM_GETMODIFY, 0, 0)) return 1;
  MarkScheduleModified(pane);
  const int block = m.layout.currentBlock;
  // Empty text on a row without a block creates nothing. On an existing block, empty text goes on
  // to be stored, and the hasText test below then deals with an entry that has lost its text.
  if (GetWindowTextLengthA(editor) == 0 && block < 0) {
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    return 1;
  }
  store::EditorTextToScheduleEntry(pane, m.current);
  const int entry = ScheduleBlockEntry(m.layout, block);
  // An existing entry is stored at its block's own slot, which need not be the slot of the row
  // being committed. Only new text uses the row's slot.
  const int blockSlot = block >= 0 ? ScheduleBlockSlot(m.layout, block) : slot;
  if (block < 0) GiveNewEntryDefaults(m.current, slot);
  const int stored = StoreScheduleEntry(m.current, blockSlot, m.day, entry);
  // On failure the editor keeps its modified flag, so the typed text still counts as not yet
  // stored and a later commit tries again.
  if (stored < 0) {
    MessageBeep(0);
    if (stored == kStoreEntryRefused) RebuildScheduleLayout();
    return 0;
  }
  SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  // The day as the engine will write it (the slots an entry covers are marked there too), so
  // that what the pane shows is what is saved.
  if (SlotEngineObject()) GetEngineDayText(m.day);
  ScheduleSlotEntries entries;
  ReadScheduleSlot(entries, blockSlot, m.day, kScheduleWordsPart);
  const bool hasText = (entries[static_cast<std::size_t>(stored)].flags & kScheduleHasText) != 0;
  RebuildScheduleLayout();
  // Rebuilding the layout may renumber the blocks, so the old index cannot be reused. The block is
  // found again by slot and entry, or given up as -1 when the stored entry has no text.
  const int n = hasText ? FindScheduleBlock(m.layout, FindLineOfSlot(m.layout, blockSlot), stored) : -1;
  m.layout.currentBlock = n;
  if (n >= 0) {
    m.focused = m.layout.blocks[static_cast<std::size_t>(n)];
    NoteEditorEvent(blockSlot, stored);
  } else {
    m.editorEventKnown = false;
    // EditRow accepts entries 0 to 2 only, so 255 names no entry and leaves the focus on none.
    m.focused.entry = 255;
  }
  RECT rc;
  GetClientRect(pane, &rc);
  rc.top = m.stripHeight + ScheduleTitleBand() + 2;
  InvalidateRect(pane, &rc, FALSE);
  return 1;
}

// Loads one entry of the row's slot into the editor. An invalid slot or an entry outside 0 to 2
// clears the current entry and returns 0; a slot that holds no text gives an empty editor and
// returns 1.
int EditRow(HWND pane, int row, int entry) {
  ScheduleModule& m = Sched();
  SyncScheduleEditorPlace(pane, row, entry);
  const int slot = RowSlot(pane, row);
  if (slot < 0 || entry < 0 || entry > 2) {
    ClearScheduleEntry(m.current);
    m.editorEventKnown = false;
    return 0;
  }
  ScheduleSlotEntries entries;
  const int count = ReadScheduleSlot(entries, slot, m.day, kScheduleAllParts);
  if (count < 0) {
    MessageBeep(0);
    return 0;
  }
  // Lives to the end of the function, so each of the editor texts set below falls inside its
  // scope.
  QuietEditor quiet;
  const ScheduleEntry& e = entries[static_cast<std::size_t>(entry)];
  if (count > 0 && (e.flags & kScheduleHasText)) {
    CopyScheduleEntry(m.current, e);
    store::ScheduleLineToEditor(pane, m.current, slot, entry);
    // The engine's id is remembered because slot and entry can change under the editor;
    // RefreshScheduleForEvent uses it to find the entry again.
    NoteEditorEvent(slot, entry);
  } else {
    ClearScheduleEntry(m.current);
    store::ScheduleEntryToEditor(pane, m.current);
    m.editorEventKnown = false;
  }
  // The loaded text counts as unchanged, so that CommitRow returns early unless the user types.
  if (HWND editor = ScheduleEditor(pane)) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  return 1;
}

void ShowEditorAtCurrentRow(HWND pane) {
  ScheduleModule& m = Sched();
  const int row = ScheduleCurrentRow(pane);
  const int n = FindScheduleBlock(m.layout, ScheduleTopLine(pane) + row, 0);
  if (n >= 0) ShowEditorOnBlock(pane, n);
  else {
    QuietEditor quiet;
    PlaceScheduleEditor(pane, 0, 0, row, false);
    // With no block on the line the current entry starts empty, so text typed here does not
    // inherit flags or a note from the entry edited before.
    ClearScheduleEntry(m.current);
  }
}

// Leaves the loaded day in a fixed order: store the typed text, write the day, keep today's
// alarms, then load the new date. If storing or writing fails it returns 0 with the old day still
// on show.
int SaveAndReload(HWND pane, TimeValue date) {
  ScheduleModule& m = Sched();
  if (!CommitScheduleEditor(pane)) return 0;
  // A day that could not be written stays loaded with its changes: reading the next day over it
  // would lose them.
  if (!WriteLoadedDay(pane, RID_STRING(2906))) return 0;
  // Must run before the load, because the list is built from the day in memory and the load
  // replaces that with the other date's rows.
  if (IsToday(m.loadedDate) && !IsToday(date)) BuildKeptAlarmList(pane, m.loadedDate);
  ClearScheduleEntry(m.current);
  const int r = LoadScheduleDay(pane, date, 0);
  if (r < 0) {
    ShowScheduleStoreError(pane, r, RID_STRING(2906));
    return 0;
  }
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

// Leaves the old day by the same steps as SaveAndReload, but then scrolls to the time of day in
// when, about centred, and takes the focus. SaveAndReload keeps the scroll position instead.
int GoToDay(HWND pane, TimeValue when) {
  ScheduleModule& m = Sched();
  if (!CommitScheduleEditor(pane)) return 0;
  if (!WriteLoadedDay(pane, RID_STRING(2907))) return 0;
  if (IsToday(m.loadedDate) && !IsToday(when)) BuildKeptAlarmList(pane, m.loadedDate);
  ClearScheduleEntry(m.current);
  const int r = ReadShownDay(when);
  if (r < 0) {
    ShowScheduleStoreError(pane, r, RID_STRING(2907));
    return 0;
  }
  // Set only after a successful read, since WriteLoadedDay files the rows under this date.
  m.loadedDate = when;
  RebuildScheduleLayout();
  LayoutSchedulePane(pane);
  const TimeFields* f = ZnLocalTime(&when);
  // Quarter hours since midnight: 14:50 gives 14 * 4 + 50 / 15 = 56 + 3 = 59.
  const int slot = f ? f->tm_hour * 4 + f->tm_min / 15 : 0;
  // The first line at or after the slot is taken, so with lines at slots 56 and 60, slot 59 picks
  // the line of 60. A time after the last line keeps this starting value, the last line.
  int line = m.layout.lineCount - 1;
  for (int i = 0; i < m.layout.lineCount; ++i)
    if (m.layout.lines[static_cast<std::size_t>(i)].slot >= slot) {
      line = i;
      break;
    }
  // An empty layout has no last line and would leave -1 here.
  line = std::max(line, 0);
  RECT rc;
  GetClientRect(pane, &rc);
  const int rowsTop = static_cast<int>(PaneGetValue(pane, kSelRowsTop));
  const int room = std::max((rc.bottom - rowsTop) / CalendarRowHeight(), 0);
  const int visible = std::min(room, m.layout.lineCount);
  const int top = std::max(std::min(line - visible / 2, m.layout.lineCount - visible), 0);
  const WORD columns = static_cast<WORD>(HIWORD(PaneGetValue(pane, kSelRowsAndColumns)));
  // Only the low word, the visible rows, is new. The column count in the high word is read first
  // and put back unchanged.
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(visible), columns), kSelRowsAndColumns);
  PaneSetValue(pane, std::max(m.layout.lineCount, 1), kSelRowCount);
  PaneSetValue(pane, top, kSelFirstVisible);
  if (HWND bar = reinterpret_cast<HWND>(PaneGetValue(pane, kSelScrollBar))) {
    // The range ends at the last possible top line, not at the last line. Redrawing is left to
    // SetScrollPos, so the bar is painted once.
    SetScrollRange(bar, SB_CTL, 0, std::max(m.layout.lineCount - visible, 0), FALSE);
    SetScrollPos(bar, SB_CTL, top, TRUE);
  }
  const int row = line - top;
  // The current row must be stored before ShowEditorAtCurrentRow, which looks up the row to decide
  // which block gets the editor.
  PaneSetValue(pane, MAKELONG(static_cast<WORD>(row), kScheduleTextColumn), kSelCurrent);
  ShowEditorAtCurrentRow(pane);
  SelectPaneRow(pane, row);
  SetFocus(pane);
  InvalidateRect(pane, nullptr, FALSE);
  return 1;
}

int UndoEngineOperation(HWND pane, WPARAM kind, LPARAM lParam) {
  ScheduleModule& m = Sched();
  // The calendar sends the record of the action to undo; its type follows the undo kind: the
  // clipboard's record for a cut or paste, the deletion record for a move. Without one the
  // action was the schedule's own.
  int source = store::kScheduleKind, target = store::kScheduleKind;
  // The value of lParam only tells whether a record exists; the types are read from the shared
  // clipboard record, not through lParam.
  if (lParam && (kind == 0x7000 || kind == 0x8000)) {
    const cal::PaneClipRecord& record = CalendarClipRecord();
    source = record.sourceKind;
    target = record.targetKind;
  } else if (lParam && kind == 0x9000) {
    source = 0;
    target = PaneDeletionTransfer().targetKind;
  }
  // A cut needs the schedule as its source and a paste needs it as its target, while a move
  // concerns the schedule at either end. For any other combination the function returns 0 without
  // calling the engine.
  const bool applies = ((kind == 0x6000 || kind == 0x7000) && source == store::kScheduleKind) ||
                       (kind == 0x8000 && target == store::kScheduleKind) ||
                       (kind == 0x9000 && (source == store::kScheduleKind || target == store::kScheduleKind));
  if (!applies) return 0;
  // The place is kept as slots, not rows, because undo can change which lines exist. Both are read
  // before the layout is rebuilt.
  const int top = RowSlot(pane, 0), current = RowSlot(pane, ScheduleCurrentRow(pane));
  if (EngineUndo(m.day) != 1) {
    CalMessageBox(pane, RID_STRING(13624), "", MB_OK | MB_ICONHAND);
    return 0;
  }
  MarkScheduleModified(pane);
  RebuildScheduleLayout();
  UpdatePaneScroll(pane, MAKELONG(static_cast<WORD>(std::max(current, 0)), static_cast<WORD>(std::max(top, 0))));
  ShowEditorAtCurrentRow(pane);
  InvalidateRect(pane, nullptr, TRUE);
  return 1;
}

// The columns come first, since whether the lines still fit depends on the new size. The layout is
// rebuilt only when they do not, and the editor moves last, to a place that is by then final.
void SizePane(HWND pane, LPARAM size) {
  LayoutScheduleColumns(pane, LOWORD(size), HIWORD(size));
  if (!ScheduleLinesFitRoom(pane)) {
    RebuildScheduleLayout();
    InvalidateRect(pane, nullptr, FALSE);
  }
  SizeScheduleList(pane);
  MoveClockList(pane);
  PaneSizeScrollBar(pane, size);
  RepositionScheduleEditor(pane);
}

void Scroll(HWND pane, WPARAM wParam) {
  HWND editor = ScheduleEditor(pane);
  // Typed text is stored before the rows move, while the current row still stands for the slot it
  // was typed in.
  if (editor && SendMessageA(editor, EM_GETMODIFY, 0, 0)) {
    CommitScheduleEditor(pane);
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  }
  switch (LOWORD(wParam)) {
    case SB_LINEUP: PaneScrollLineUp(pane); break;
    case SB_LINEDOWN: PaneScrollLineDown(pane); break;
    case SB_PAGEUP: PaneScrollPageUp(pane); break;
    case SB_PAGEDOWN: PaneScrollPageDown(pane); break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: PaneScrollTo(pane, static_cast<short>(HIWORD(wParam))); break;
    // Other scroll codes, such as the end of a scroll, move nothing and so skip the repaint.
    default: return;
  }
  RepositionScheduleEditor(pane);
  InvalidateRect(pane, nullptr, FALSE);
}

// Returns 0 when the pane is ready and -1 at the first step that fails, which makes Windows
// destroy the window and CreateWindowEx return null.
int OnCreate(HWND pane) {
  ScheduleModule& m = Sched();
  // Clears the shared module state before anything fills it. There is one such state, so the
  // newest pane takes it over.
  m = ScheduleModule{};
  m.pane = pane;
  if (!AllocPaneState(pane)) return -1;
  LoadScheduleSettings();
  if (!PaneInitColumns(pane, 4) || !PaneCreateScrollBar(pane, kScheduleScrollBarId) ||
      !PaneCreateEditor(pane, kScheduleEditorId, CalendarRowFont(false)))
    return -1;
  CreateClockList(pane);
  PaneSetValue(pane, MAKELONG(0, kScheduleTextColumn), kSelCurrent);
  PaneSetValue(pane, CalendarRowHeight() + 4, kSelRowsTop);
  PaneSetValue(pane, 0, kSelFirstVisible);
  store::ClearDayRecord(m.day, store::kScheduleKind);
  if (!CreateScheduleListBox(pane, nullptr)) return -1;
  AddScheduleSymbolFonts();
  // Loading comes after the editor, the list box and the starting selection, since it reads the
  // current row and shows the editor. The 1 asks for a scroll to the current time rather than to a
  // former position.
  if (LoadScheduleDay(pane, Cal().currentDate, 1) < 0) return -1;
  InstallDialogAccess(pane);
  return 0;
}

// The shared state is reset only if it still belongs to this pane, because a pane created
// meanwhile has put its own window there.
void OnDestroy(HWND pane) {
  if (Sched().pane == pane) RemoveDialogAccess();
  ReleaseClockList();
  RemoveScheduleSymbolFonts();
  FreePaneState(pane);
  if (Sched().pane == pane) Sched() = ScheduleModule{};
  SlotEngineRelease();
}

// Handles notifications from the child controls as well as the calendar's commands. The meaning of
// lParam depends on the id: a path for opening, a settings pointer for preferences. Cases that
// break return 0 unless they set result.
LRESULT OnCommand(HWND pane, WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  LRESULT result = 0;
  switch (id) {
    case kScheduleEditorNotification:
      if (HIWORD(wParam) == EN_MAXTEXT) MessageBeep(0);
      else if (HIWORD(wParam) == EN_CHANGE) ScheduleEditorChanged(pane);
      return 0;
    case kScheduleClockListId: ClockListSelChange(pane, HIWORD(wParam)); return 0;
    case kCmdOpenCalendar: return ReopenScheduleCalendar(pane, reinterpret_cast<const char*>(lParam));
    case kCmdSavePaneDay: return SavePaneDay(pane, Sched().day, lParam, store::kScheduleKind);
    case kCmdDropChanges: return RevertPaneStore(pane, store::kScheduleKind);
    case kCmdQueryModified: return PaneIsModified(pane);
    case kContainerDropCard: return panes_ui::DropDraggedCardOnSchedule(pane, lParam), 0;
    case kCmdAcceptDrop: return TranslateScheduleDrop(pane, lParam);
    // 1 tells the calendar that the rows are in its transfer record for the clipboard.
    case kCmdCutRows: result = CutScheduleRows(pane); break;
    case kCmdCopyRows: result = CopyScheduleRows(pane); break;
    case kCmdPasteRows: PasteScheduleRows(pane); break;
    case kCmdCutForDrop: CutScheduleRowsForMove(pane, lParam); break;
    case kCmdInsertDrop: DropScheduleRows(pane, lParam); break;
    case 13072:
      DeleteScheduleCommand(pane);
      frame::RecordPaneUndo(2108);
      break;
    case kCmdCheckAlarms: panes_ui::ShowDueAlarms(pane); break;
    case kCmdMoveRows:
      if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, kCmdOpenEntry, store::kScheduleKind);
      break;
    case 13083:
      // The dialog starts from the first selected row's time.
      if (PaneHasMultiRowSelection(pane)) {
        const PaneSelection& sel = CurrentPaneSelection();
        SetScheduleSelectedSlot(LineToSlot(pane, std::min<int>(sel.movingEnd, sel.anchor)));
      }
      result = OpenScheduleRepeatDialog(pane);
      return result;
    case kCmdScheduleListMode: return ToggleScheduleListMode(pane);
    case kCmdToggleDone: ToggleScheduleEntryDone(pane); break;
    case kCmdDatedPeriods: case kCmdHolidays:
      if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, id, 0);
      break;
    case kCmdPreferences:
      ApplyScheduleSettings(pane, reinterpret_cast<const cal::ScheduleSettings*>(lParam));
      break;
    default: break;
  }
  return result;
}

}  // namespace

// These accessors work on the one shared module. The references are live, so writes through them
// change the pane's state, and creating or destroying a pane resets what they refer to.
store::DayBlocks& SchedulePaneDay() { return Sched().day; }
const ScheduleLayout& SchedulePaneLayout() { return Sched().layout; }
ScheduleEntry& CurrentScheduleEntry() { return Sched().current; }
int CurrentScheduleBlock() { return Sched().layout.currentBlock; }
int GetScheduleListMode() { return ScheduleListMode() ? 1 : 0; }

void NoteEditorEvent(int slot, int entry) {
  ScheduleModule& m = Sched();
  // The id words count only while this flag is set. When the engine has no id for the place, the
  // flag goes down and readers must ignore the words.
  m.editorEventKnown = GetEventIdAt(&m.editorEventId[0], &m.editorEventId[1], slot, entry) == 1;
}

// Reads a day, rebuilds the layout and shows the editor. It writes nothing, so a caller with
// unsaved changes must save them first. Returns a negative value on failure.
int LoadScheduleDay(HWND pane, TimeValue date, int firstLoad) {
  ScheduleModule& m = Sched();
  // Both slots are read while the old layout still stands, so that a reload can return to the same
  // times even if the new day has other lines.
  const int currentSlot = RowSlot(pane, ScheduleCurrentRow(pane));
  const int topSlot = RowSlot(pane, 0);
  const int r = ReadShownDay(date);
  if (r < 0) return r;
  m.loadedDate = date;
  // The remembered id belongs to the day just replaced; ShowEditorAtCurrentRow settles the editor
  // afresh below.
  m.editorEventKnown = false;
  if (!RebuildScheduleLayout()) return -1;
  if (firstLoad) ScrollToCurrentTime(pane, date);
  else UpdatePaneScroll(pane, MAKELONG(static_cast<WORD>(std::max(currentSlot, 0)), static_cast<WORD>(std::max(topSlot, 0))));
  LayoutSchedulePane(pane);
  ShowEditorAtCurrentRow(pane);
  return r;
}

// Shows the day as it now is in memory and puts the editor on the given entry with its text
// selected. A negative slot, or an entry with no block, falls back to the current row.
void RefreshScheduleView(HWND pane, int slot, int entry) {
  ScheduleModule& m = Sched();
  RebuildScheduleLayout();
  InvalidateRect(pane, nullptr, FALSE);
  ClearScheduleEntry(m.current);
  if (ScheduleListMode()) FillScheduleList(pane, 7);
  const int n = slot >= 0 ? FindScheduleBlock(m.layout, FindLineOfSlot(m.layout, slot), entry) : -1;
  if (n >= 0) {
    ShowEditorOnBlock(pane, n);
    if (HWND editor = ScheduleEditor(pane)) SendMessageA(editor, EM_SETSEL, 0, -1);
  } else {
    ShowEditorAtCurrentRow(pane);
  }
}

// Expects the engine to have changed the day already. The day is marked modified first, so the
// change is still written later even if the layout fails and 0 is returned.
int RefreshAfterEngineOperation(HWND pane, int slot, bool takeFocus) {
  MarkScheduleModified(pane);
  const int top = RowSlot(pane, 0);
  if (!RebuildScheduleLayout()) return 0;
  UpdatePaneScroll(pane, MAKELONG(static_cast<WORD>(std::max(slot, 0)), static_cast<WORD>(std::max(top, 0))));
  ClearScheduleEntry(Sched().current);
  ShowEditorAtCurrentRow(pane);
  InvalidateRect(pane, nullptr, TRUE);
  if (takeFocus) SetFocus(pane);
  return 1;
}

// Brings the pane up to date after an event changed elsewhere. Returns -1 without a live window, 0
// when the pane's view is left as it is, and 1 when it was refreshed.
int RefreshScheduleForEvent(std::uint32_t word0, std::uint32_t word1, int force) {
  ScheduleModule& m = Sched();
  HWND pane = m.pane;
  if (!pane || !IsWindow(pane)) return -1;
  // Only when the engine's day on show is the pane's day can the pane take its text.
  OneDayEventIO* io = SlotEngineObject();
  if (!io || cal::CompareDates(io->DayTime(), m.loadedDate) != 0) return 0;
  // A text typed but not yet stored is kept and stored again on the day as it is now, at the
  // entry it was typed over (found by its id, since the change may have moved it in its slot).
  HWND editor = ScheduleEditor(pane);
  // Only changed, non-empty text is carried over. An editor the user has emptied is not pending,
  // and the refresh shows the engine's entry again.
  const bool pending = editor && SendMessageA(editor, EM_GETMODIFY, 0, 0) && GetWindowTextLengthA(editor) > 0;
  ScheduleEntry typed = m.current;
  int typedSlot = RowSlot(pane, ScheduleCurrentRow(pane));
  int typedEntry = -1;
  if (pending) {
    store::EditorTextToScheduleEntry(pane, typed);
    if (m.layout.currentBlock >= 0) {
      typedSlot = ScheduleBlockSlot(m.layout, m.layout.currentBlock);
      int s = -1, e = -1;
      if (m.editorEventKnown && FindEventById(m.editorEventId[0], m.editorEventId[1], &s, &e) == 1) {
        typedSlot = s;
        typedEntry = e;
      } else {
        typedEntry = -1;  // the entry typed over is gone: the text becomes a new entry
      }
    } else {
      // Text on a row without a block has no flags or time of its own yet, so it gets them here,
      // as in CommitRow.
      GiveNewEntryDefaults(typed, typedSlot);
    }
  }
  MarkScheduleModified(pane);
  // The engine stores an event of another view through its stored days; the day on show is
  // built again from them so that it holds the event.
  RebuildLocalDay(m.loadedDate);
  int slot = -1, entry = -1;
  const bool found = FindEventById(word0, word1, &slot, &entry) == 1;
  if (!found && !force && !pending) return 0;
  // This replaces the whole day in memory, so the pending text can be stored only afterwards;
  // stored earlier, it would be overwritten.
  GetEngineDayText(m.day);
  if (pending && typedSlot >= 0) {
    if (StoreScheduleEntry(typed, typedSlot, m.day, typedEntry) < 0) MessageBeep(0);
    // Storing the text can shift entries within a slot, so the changed event is looked up again
    // before the editor is placed.
    if (found) FindEventById(word0, word1, &slot, &entry);
  }
  // Whatever was typed has been dealt with by now, and must not be taken as a fresh change when
  // the view moves the editor.
  if (editor) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  RefreshScheduleView(pane, slot, entry);
  return 1;
}

int StoreSheetEvent(HWND pane, CalendarEventRecord& record, int slot, int entry) {
  if (StoreEventFromRecord(record, slot, entry) != 1) {
    CalMessageBox(pane, RID_STRING(2903), "", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  MarkScheduleModified(pane);
  // The caller's place is the starting value; the event is then looked up by id because storing
  // may have put it elsewhere.
  int s = slot, e = entry;
  FindEventById(record.idWord0, record.idWord1, &s, &e);
  GetEngineDayText(Sched().day);
  RefreshScheduleView(pane, s, e);
  return 1;
}

// Moves the editor to the next or previous block in view, going round at the ends. It returns 1 in
// all cases, also when there is nowhere to go.
int StepScheduleBlock(HWND pane, int backwards) {
  ScheduleModule& m = Sched();
  HWND editor = ScheduleEditor(pane);
  // Text typed on an empty row is stored first, so that its new block is counted and becomes the
  // starting point.
  if (m.layout.currentBlock < 0 && editor && GetWindowTextLengthA(editor) > 0) {
    CommitScheduleEditor(pane);
  }
  const ScheduleView view = ScheduleViewOf(pane);
  const int count = static_cast<int>(m.layout.blocks.size());
  const int cur = m.layout.currentBlock;
  auto inView = [&](int n) {
    return m.layout.blocks[static_cast<std::size_t>(n)].visible && IsScheduleBlockInView(m.layout, view, n);
  };
  int found = -1;
  if (count > 0) {
    // Without a current block the start lies just outside the list, so the first step lands on
    // block 0 going forwards or on the last block going backwards.
    const int start = cur < 0 ? (backwards ? count : -1) : cur;
    for (int k = 1; k <= count && found < 0; ++k) {
      // The remainder is made non-negative before use: with 5 blocks, one step back from 0 gives
      // -1, then 4. The final step of the loop comes back to the current block, which counts as no
      // move.
      const int n = ((start + (backwards ? -k : k)) % count + count) % count;
      if (inView(n)) found = n;
    }
  }
  if (found < 0 || found == cur) return 1;
  CommitScheduleEditor(pane);
  ShowEditorOnBlock(pane, found);
  return 1;
}

int BuildKeptAlarmList(HWND, TimeValue date) {
  // The due-alarm check keeps ringing for today's entries while another day shows.
  const TimeFields* local = ZnLocalTime(&date);
  if (!local) return 0;
  TimeFields day = *local;
  // The list is counted from midnight of the day, so the time of day is dropped. The fields are
  // changed in a copy, since ZnLocalTime returns them read-only.
  day.tm_hour = day.tm_min = day.tm_sec = 0;
  day.tm_isdst = -1;
  panes_ui::KeepAlarmList(panes::BuildKeptAlarmList(ZnMakeTime(&day), Sched().day));
  return 1;
}

void FillScheduleClipRecord(HWND pane, ScheduleClipRecord& record, int entry, TimeValue date) {
  if (entry < 0) return;
  const PaneSelection& sel = CurrentPaneSelection();
  const int a = std::min<int>(sel.movingEnd, sel.anchor), b = std::max<int>(sel.movingEnd, sel.anchor);
  const int first = LineToSlot(pane, a);
  int last;
  // The larger row is the end of the selection and is not itself included. A selection reaching
  // past the last line has no slot there, so the last line's slot plus one is used: 92 gives 93.
  // Otherwise, rows from slot 32 up to slot 44 give a count of 12.
  if (b + ScheduleTopLine(pane) == Sched().layout.lineCount) last = LineToSlot(pane, b - 1) + 1;
  else last = LineToSlot(pane, b);
  record.storeKind = store::kScheduleKind;
  record.firstSlot = first;
  record.slotCount = last - first;
  record.entry = entry;
  std::int32_t length = 0;
  const std::int32_t offset = CalendarPath().empty()
                                  ? 0
                                  : store::GetPendingDayEntry(CalendarPath(), date, length, store::kScheduleKind);
  record.journalOffset = offset;
  record.journalLength = length;
  // With no pending entry in the store, the offset field carries the date instead, and the length
  // stays 0.
  if (offset == 0 && length == 0) record.journalOffset = date;
}

// Appends one tab-separated line for each slot in the record that is shown as a line, also when it
// is empty. Only the first entry with text in a slot is taken. The source day is copied and stays
// unchanged.
int CopyScheduleAsText(std::string& out, const store::DayBlocks& source, const ScheduleClipRecord& record) {
  store::DayBlocks day = source;
  const std::string yes = cal::CalendarText(RID_STRING(2946), 40);
  const std::string word = cal::CalendarText(RID_STRING(2970), 40);
  for (int slot = record.firstSlot; slot < record.firstSlot + record.slotCount && slot < 96; ++slot) {
    if (slot < 0 || !IsScheduleLineSlot(day, slot, CurrentScheduleSettings())) continue;
    ScheduleSlotEntries entries;
    const int count = ReadScheduleSlot(entries, slot, day, kScheduleAllParts);
    char time[64];
    FormatSlotTime(time, slot);
    std::string text, note;
    if (count > 0) {
      for (const ScheduleEntry& e : entries)
        if (e.flags & kScheduleHasText) {
          text = ShownScheduleEntryText(e);
          note = e.note;
          break;
        }
      // A line break inside the note would split the row in two for whoever reads the text.
      std::replace(note.begin(), note.end(), '\r', ' ');
      std::replace(note.begin(), note.end(), '\n', ' ');
    }
    out += std::string(time) + "\t" + text + "\t" + note + "\t" + yes + "\t" + word + "\t" + yes + "\t15\r\n";
  }
  return 1;
}

// Changes the flag in the current entry only. Marking the editor modified is what makes the next
// commit store it, even though no text was typed.
void ToggleScheduleEntryDone(HWND pane) {
  ScheduleModule& m = Sched();
  m.current.flags ^= kScheduleDone;
  if (HWND editor = ScheduleEditor(pane)) {
    const bool alternate = (m.current.flags & kScheduleDone) && TestPlannerOption(kPlannerDoneInAlternateFont);
    SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(CalendarRowFont(alternate)), TRUE);
    SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  }
}

LRESULT CALLBACK EvenWndProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnCreate(pane) == 0 ? 0 : -1;
    case WM_DESTROY: OnDestroy(pane); return 0;
    case WM_SETFOCUS:
      if (ScheduleListMode() && Sched().list) SetFocus(Sched().list);
      else PaneFocusEditor(pane);
      return 0;
    case WM_KILLFOCUS: return 0;
    case WM_PAINT: PaintSchedulePane(pane); return 0;
    // Handled here without DefWindowProc, which would destroy the pane.
    case WM_CLOSE: return 1;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == pane && LOWORD(lParam) == HTCLIENT) {
        ScheduleSetCursor(pane);
        return 1;
      }
      break;
    case WM_MEASUREITEM: return MeasureScheduleItem(pane, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
    case WM_DRAWITEM: return DrawScheduleItem(pane, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_SIZE: SizePane(pane, lParam); return 0;
    case WM_KEYDOWN: ScheduleKeyDown(pane, wParam, lParam); return 0;
    case WM_CHAR:
      // Keys that reach the pane itself go on to the editor, so typing works even when the pane
      // has the focus.
      if (HWND editor = ScheduleEditor(pane)) SendMessageA(editor, WM_CHAR, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      // Alt key combinations go to the parent, so that they can reach the menus there.
      SendMessageA(GetParent(pane), message, wParam, lParam);
      return 0;
    case WM_COMMAND: return OnCommand(pane, wParam, lParam);
    case WM_VSCROLL: Scroll(pane, wParam); return 0;
    case WM_MOUSEWHEEL: {
      // Three lines a notch, as the desktop scrolls.
      const int delta = static_cast<short>(HIWORD(wParam));
      // One notch is 120, giving 3 lines, and 240 gives 6. A fine wheel sending 30 would come to
      // 0, so at least one line is scrolled.
      const int lines = std::max(std::abs(delta) * 3 / 120, 1);
      for (int i = 0; i < lines; ++i) Scroll(pane, delta > 0 ? SB_LINEUP : SB_LINEDOWN);
      return 0;
    }
    case WM_CTLCOLOREDIT:
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    // Mouse positions are taken as signed, because while the mouse is captured they can be
    // negative, left of or above the pane.
    case WM_MOUSEMOVE: ScheduleMouseMove(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)), wParam); return 0;
    case WM_LBUTTONDOWN: ScheduleButtonDown(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_LBUTTONUP: ScheduleButtonUp(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_LBUTTONDBLCLK: ScheduleDoubleClick(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_RBUTTONDOWN: ScheduleRightButtonDown(pane, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); return 0;
    case WM_UNDO: UndoEngineOperation(pane, wParam, lParam); return 0;
    case CalMsgSaveReload: return SaveAndReload(pane, static_cast<TimeValue>(lParam));
    case CalMsgCommitRow: return CommitRow(pane, static_cast<int>(static_cast<short>(LOWORD(wParam))));
    case CalMsgEditRow: return EditRow(pane, static_cast<int>(static_cast<short>(LOWORD(wParam))), static_cast<int>(lParam));
    case CalMsgGoToDay: return GoToDay(pane, static_cast<TimeValue>(lParam));
    default: break;
  }
  // This message number is known only at run time and so cannot be a case label. The test against
  // 0 keeps a number that was never obtained from matching WM_NULL.
  if (message == ClockSetChangedMessage() && message != 0) {
    ReloadClockList();
    return 0;
  }
  return DefWindowProcA(pane, message, wParam, lParam);
}

BOOL RegisterSchedulePaneClass(HINSTANCE instance) {
  const std::string name = kClassName;
  WNDCLASSA existing{};
  // Registering a class twice fails, so one that already exists counts as success and the function
  // can be called before each creation.
  if (GetClassInfoA(instance, name.c_str(), &existing)) return TRUE;
  WNDCLASSA wc{};
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = EvenWndProc;
  wc.cbWndExtra = kPaneExtraBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

HWND CreateSchedulePane(HWND parent, HINSTANCE instance) {
  RegisterSchedulePaneClass(instance);
  // Created with no size; the later WM_SIZE lays it out. For a child window the menu argument
  // carries the control id.
  return CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSchedulePaneId)), instance, nullptr);
}

// Makes the pane known to the calendar and installs the hooks through which other code refreshes
// it, steps its blocks and marks it modified.
void RegisterSchedulePaneKind() {
  RegisterPaneKind({store::kScheduleKind, cal::PaneChildId(store::kScheduleKind), kClassName,
                    RegisterSchedulePaneClass, CreateSchedulePane});
  SetScheduleEventRefresh(RefreshScheduleForEvent);
  SetScheduleBlockStepper(StepScheduleBlock);
  SetScheduleOpenQuestion(AskOpenSelectedEntry);
  InstallScheduleRowHooks();
  InstallScheduleFieldConversion();
  store::CurrentStoreHooks().markPaneModified = [](int kind) {
    // The schedule marks itself only while its pane holds calendar rows. Other kinds, and a
    // schedule without such rows, take the general route.
    if (kind == store::kScheduleKind && Sched().pane && PaneHoldsCalendarRows(Sched().pane))
      MarkScheduleModified(Sched().pane);
    else
      MarkCalendarPaneModified(kind);
  };
}
