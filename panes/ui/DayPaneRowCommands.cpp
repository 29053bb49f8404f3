/*
 * Changes whole rows of a pane that holds one day of 96 slots. A change notes the day's journal
 * record before it touches the rows, edits the in-memory day through the shared row operations,
 * and then remembers the note with an undo code under the pane's kind, where UndoDayPaneRows finds
 * it. Cut, copy and paste pass rows through the transfer file and the clip record, while a drag
 * passes them through CurrentDraggedRows. For a drop, AcceptRows has to run before the insert,
 * because it makes the row absolute and records whether rows at the day's end may be lost.
 */
#include "panes/ui/DayPaneRowCommands.h"

#include "frame/PaneNeighbours.h"
#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/PlannerIni.h"
#include "engine/SlotEngine.h"
#include "panes/DayFieldOrder.h"
#include "panes/PaneRowOperations.h"
#include "panes/ui/DraggedRows.h"
#include "panes/ui/ItemPane.h"
#include "panes/ui/ListPaneWindow.h"
#include "store/DayClipboardFile.h"
#include "store/SlotRanges.h"

#include <algorithm>
#include <map>

namespace {

constexpr int kSlots = 96;

// The pane's last row action: its undo code and the day's journal record from before it.
struct LastRowAction {
  // Zero means nothing to undo. The codes stored here are 0x6000 for delete, 0x7000 for cut,
  // 0x8000 for paste, 0x9000 for either half of a drag and 0xA000 for blank rows.
  DWORD code = 0;
  TimeValue date = 0;
  panes::RowJournalNote note;
};
// Keyed by pane kind, so the two panes keep separate actions. There is one entry per kind, and a
// new action replaces the older one.
std::map<int, LastRowAction>& LastActions() {
  static std::map<int, LastRowAction> actions;
  return actions;
}
// Set by 13067 when the user agreed that filled rows at the day's end may go.
std::map<int, bool>& DropAgreed() {
  static std::map<int, bool> agreed;
  return agreed;
}

int FirstVisible(HWND pane) { return static_cast<int>(PaneGetValue(pane, kSelFirstVisible)); }

// Turns the selection, which counts from the first visible row in either direction, into an
// absolute start and a count. With row 90 on top, an anchor of 8 and a moving end of 4, `first` is
// 94, the end 98 is cut to 96 and `count` is 2. The outputs are only meaningful when the answer is
// true.
bool SelectedRows(HWND pane, int& first, int& count) {
  const PaneSelection& s = CurrentPaneSelection();
  if (!s.active || s.pane != pane || s.movingEnd == s.anchor) return false;
  const int f = FirstVisible(pane);
  first = std::clamp(f + std::min<int>(s.movingEnd, s.anchor), 0, kSlots - 1);
  const int last = std::clamp(f + std::max<int>(s.movingEnd, s.anchor), 0, kSlots);
  count = last - first;
  return count > 0;
}

bool SaveDay(HWND pane) { return SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1) == 1; }

// The code goes to two places: the calendar's undo state, and the entry that UndoDayPaneRows
// compares it with. The date is kept so that the note is not applied to another day.
void Remember(int kind, DWORD code, const panes::RowJournalNote& note) {
  LastActions()[kind] = LastRowAction{code, Cal().loadedDate, note};
  Cal().paneUndoState = code;
}

// After rows changed: the pane is modified and its editor shows `row` (visible) again.
void ShowChangedRows(HWND pane, int row) {
  PaneSetValue(pane, 1, kSelModified);
  ListPaneState s{};
  ReadPaneState(pane, s);
  row = std::clamp(row, 0, std::max(s.visibleRows - 1, 0));
  // The old text belongs to a row that may have moved or gone, so it is cleared before the editor
  // is placed again.
  if (HWND editor = ListPaneEditor(pane)) SetWindowTextA(editor, "");
  PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(row), kItemTextColumn));
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  InvalidateRect(pane, nullptr, FALSE);
}

void DropSelection(HWND pane) {
  // The selection is shared between panes; one that belongs to another pane is left alone.
  if (CurrentPaneSelection().pane == pane) ClearPaneSelection(pane, FALSE);
}

// Removes the selected rows, noting the day's journal record in `record`: 1 done.
int RemoveSelected(const DayPaneRows& rows, int first, int count, cal::PaneClipRecord* record,
                   panes::RowJournalNote& note, bool reposition) {
  // The note must be taken before the removal, since undo points the day back at this record.
  // Callers remember it only after the removal has succeeded.
  note = panes::NoteDayJournal(CalendarPath(), Cal().loadedDate, rows.kind);
  if (record) {
    record->path = CalendarPath();
    record->sourceKind = static_cast<std::int16_t>(rows.kind);
    record->firstRow = static_cast<std::int16_t>(first);
    record->count = static_cast<std::int16_t>(count);
    record->sourceOffsets[0] = note.offset;
    record->sourceLengths[0] = note.length;
  }
  const int r = panes::RemoveDayRows(*rows.day, rows.kind, first, count);
  if (r < 0) {
    ShowItemStoreError(rows.pane, r == -1 ? -1 : -2);
    return 0;
  }
  if (reposition) {
    DropSelection(rows.pane);
    // The editor goes to the first removed row unless it already stood above it. With row 10 on
    // top, rows removed from 14 and the editor on visible row 7, it lands on visible row 4.
    ShowChangedRows(rows.pane, std::min(ListPaneCurrentRow(rows.pane), first - FirstVisible(rows.pane)));
  }
  return 1;
}

// Inserts `count` rows of the source day (or two to-do lists) at absolute row `at`; the answer
// of the store, and nothing lost unless the user agreed in 13067.
int InsertRows(const DayPaneRows& rows, const store::DayBlocks& source, const store::DayBlocks* source2,
               int sourceKind, int sourceFirst, int count, int at) {
  store::SlotTransferRecord transfer;
  transfer.basePath = CalendarPath();
  transfer.sourceKind = sourceKind;
  transfer.targetKind = rows.kind;
  transfer.sourceStart = sourceFirst;
  transfer.targetStart = at;
  transfer.count = count;
  // The agreement is good for one insert: it is copied for the callback and cleared at once, so a
  // later insert cannot give up filled rows on an old answer.
  const bool agreed = DropAgreed()[rows.kind];
  DropAgreed()[rows.kind] = false;
  return panes::InsertDayRows(source, source2, *rows.day, transfer, [agreed] { return agreed; });
}

int WriteTransferFile(HWND pane, const store::DayBlocks& day, int kind) {
  const int r = store::WriteDayClipboardFile(cal::CalClipboardFilePath(), day, nullptr, kind);
  if (r == 1) return 1;
  // -99 and -1 keep their own message; any other failure is shown as -2.
  ShowItemStoreError(pane, r == -99 ? -99 : r == -1 ? -1 : -2);
  return 0;
}

int CutRows(const DayPaneRows& rows) {
  int first = 0, count = 0;
  // Without selected rows the command goes to the editor's text, and the answer is 0 because no
  // row was cut.
  if (!SelectedRows(rows.pane, first, count)) {
    HWND editor = ListPaneEditor(rows.pane);
    DWORD from = 0, to = 0;
    if (editor) SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (editor && !(from == 0 && to == 0)) {
      SendMessageA(editor, WM_CUT, 0, 0);
      Cal().paneUndoState = 0x4000;
    }
    return 0;
  }
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  int done = 0;
  panes::RowJournalNote note;
  // The order protects the rows: the day is saved, then the transfer file is written, and only
  // then are the rows removed. A failure at either of the first two steps leaves them in the pane.
  if (SaveDay(rows.pane) && WriteTransferFile(rows.pane, *rows.day, rows.kind) &&
      RemoveSelected(rows, first, count, &CalendarClipRecord(), note, true)) {
    Remember(rows.kind, 0x7000, note);
    PaneFocusEditor(rows.pane);
    done = 1;
  }
  SetCursor(old);
  return done;
}

int CopyRows(const DayPaneRows& rows) {
  int first = 0, count = 0;
  if (!SelectedRows(rows.pane, first, count)) {
    HWND editor = ListPaneEditor(rows.pane);
    DWORD from = 0, to = 0;
    if (editor) SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    if (editor && !(from == 0 && to == 0)) SendMessageA(editor, WM_COPY, 0, 0);
    return 0;
  }
  // The row being edited is committed before the day is written out. Copying changes no rows, so
  // no undo action is remembered.
  SendMessageA(rows.pane, CalMsgCommitRow, static_cast<WPARAM>(ListPaneCurrentRow(rows.pane)), 1);
  if (!WriteTransferFile(rows.pane, *rows.day, rows.kind)) return 0;
  cal::PaneClipRecord& record = CalendarClipRecord();
  record.path = CalendarPath();
  record.sourceKind = static_cast<std::int16_t>(rows.kind);
  record.firstRow = static_cast<std::int16_t>(first);
  record.count = static_cast<std::int16_t>(count);
  DropSelection(rows.pane);
  InvalidateRect(rows.pane, nullptr, FALSE);
  PaneFocusEditor(rows.pane);
  return 1;
}

int PasteRows(const DayPaneRows& rows) {
  cal::PaneClipRecord& record = CalendarClipRecord();
  // The clip record must already name this pane's kind as its target; `targetRow` is likewise
  // expected to be filled in before the command arrives.
  if (record.targetKind != rows.kind) return 0;
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  int done = 0;
  store::DayBlocks first, second;
  if (SaveDay(rows.pane)) {
    const int read = store::ReadDayClipboardFile(cal::CalClipboardFilePath(), first, second, record.sourceKind);
    if (read != 1) {
      ShowItemStoreError(rows.pane, read == -1 ? -1 : -2);
    } else {
      // Paste may remove the selected rows and then fail to insert the new ones, so the whole day
      // is copied here and put back on failure.
      const store::DayBlocks before = *rows.day;
      const panes::RowJournalNote note = panes::NoteDayJournal(CalendarPath(), Cal().loadedDate, rows.kind);
      record.targetOffsets[0] = note.offset;
      record.targetLengths[0] = note.length;
      int selFirst = 0, selCount = 0;
      panes::RowJournalNote ignored;
      bool ok = true;
      if (SelectedRows(rows.pane, selFirst, selCount)) {
        // This note is thrown away: the one taken above dates from before both the removal and the
        // insert, so a single undo takes back the whole paste. The redraw also waits until the
        // insert is done.
        ok = RemoveSelected(rows, selFirst, selCount, nullptr, ignored, false) == 1;
        DropSelection(rows.pane);
      }
      const int r = ok ? InsertRows(rows, first, &second, record.sourceKind, record.firstRow, record.count, record.targetRow)
                       : 0;
      if (r == 1) {
        Remember(rows.kind, 0x8000, note);
        ShowChangedRows(rows.pane, ListPaneCurrentRow(rows.pane));
        done = 1;
      } else {
        *rows.day = before;  // nothing of the day is lost
        if (r == -1) ShowItemStoreError(rows.pane, -1);
        else MessageBeep(0);
      }
    }
  }
  SetCursor(old);
  return done;
}

// Room for the request's rows at its row (visible): the row becomes absolute. Rows that would
// be pushed past the day's end are only given up after question 13063.
int AcceptRows(const DayPaneRows& rows, PaneRowRequest* request) {
  if (!request) return 0;
  const int row = static_cast<short>(LOWORD(request->row));
  if (row < 0) return 0;
  const int at = FirstVisible(rows.pane) + row;
  if (at >= kSlots) return 0;
  // The count is cut to what fits below the row. With row 80 on top and a request for 10 rows at
  // visible row 10, `at` is 90 and 6 rows remain.
  int count = std::min<int>(request->count, kSlots - at);
  request->count = static_cast<std::int16_t>(std::max(count, 0));
  request->row = at;
  DropAgreed()[rows.kind] = false;
  // A request for no rows is accepted, as it pushes nothing out.
  if (count <= 0) return 1;
  bool lost = false;
  const std::vector<std::string> fields = store::DayFields(*rows.day);
  // An insert of `count` rows pushes out the last `count` slots, so only these are searched for
  // text; for 6 rows that is 95 down to 90.
  for (int slot = kSlots - 1; slot >= kSlots - count && !lost; --slot) {
    lost = slot < static_cast<int>(fields.size()) && panes::FieldHasText(fields[static_cast<std::size_t>(slot)], rows.kind);
    // Text in the editor may not have reached the day's fields yet, so the current row is judged
    // by the editor as well.
    if (!lost && slot - FirstVisible(rows.pane) == ListPaneCurrentRow(rows.pane)) {
      HWND editor = ListPaneEditor(rows.pane);
      lost = editor && GetWindowTextLengthA(editor) > 0;
    }
  }
  if (!lost) return 1;
  if (CalMessageBox(rows.pane, 13063, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
  // InsertRows picks this up and clears it.
  DropAgreed()[rows.kind] = true;
  return 1;
}

int InsertBlankRows(const DayPaneRows& rows, const cal::PaneClipRecord* record) {
  if (!record || record->targetKind != rows.kind || record->count <= 0) return 0;
  if (!SaveDay(rows.pane)) return 0;
  const panes::RowJournalNote note = panes::NoteDayJournal(CalendarPath(), Cal().loadedDate, rows.kind);
  // Blank rows are inserted as rows of a cleared day of the same kind, so they take the same path
  // as real ones. Here the record's `firstRow` is the place to insert at, whereas paste uses
  // `targetRow`.
  store::DayBlocks empty;
  store::ClearDayRecord(empty, rows.kind);
  const int r = InsertRows(rows, empty, nullptr, rows.kind, 0, record->count, record->firstRow);
  if (r != 1) {
    if (r == -1) ShowItemStoreError(rows.pane, -1);
    else MessageBeep(0);
    return 0;
  }
  Remember(rows.kind, 0xA000, note);
  ShowChangedRows(rows.pane, ListPaneCurrentRow(rows.pane));
  return 1;
}

// The source side of a drag (13068): the rows leave, kept for the target's insert (13069).
int CutRowsForDrop(const DayPaneRows& rows, LPARAM another) {
  int first = 0, count = 0;
  if (!SelectedRows(rows.pane, first, count)) return 0;
  std::vector<std::string> fields = store::DayFields(*rows.day);
  // The day may hold fewer than 96 fields. Padding with tab-only fields keeps the range copied
  // below inside the vector.
  fields.resize(kSlots, std::string(1, '\t'));
  DraggedRows& dragged = CurrentDraggedRows();
  dragged.sourceKind = rows.kind;
  // The rows have to be copied before RemoveSelected takes them out of the day.
  dragged.fields.assign(fields.begin() + first, fields.begin() + first + count);
  DropTransfer().sourceRow = first;
  panes::RowJournalNote note;
  // A zero `another` leaves the editor and the redraw alone here.
  if (!RemoveSelected(rows, first, count, nullptr, note, another != 0)) return 0;
  // A schedule target reads the rows from the day's record before the cut.
  PaneDropTransfer& t = DropTransfer();
  t.journalOffset[0] = note.offset;
  t.journalLength[0] = note.length;
  t.journalOffset[1] = t.journalLength[1] = 0;
  MarkUndoBoundary();
  // Needed for a zero `another`, when RemoveSelected has not cleared the selection itself.
  DropSelection(rows.pane);
  Remember(rows.kind, 0x9000, note);
  if (another) PaneFocusEditor(rows.pane);
  return 1;
}

int InsertDroppedRows(const DayPaneRows& rows, LPARAM flag) {
  const PaneDropTransfer& t = DropTransfer();
  const DraggedRows& dragged = CurrentDraggedRows();
  if (t.targetKind != rows.kind || dragged.fields.empty()) return 0;
  store::DayBlocks source;
  store::ClearDayRecord(source, dragged.sourceKind);
  std::vector<std::string> fields = dragged.fields;
  // The dragged rows sit at the front of an otherwise blank day, which is why the insert reads
  // from row 0. Three dragged rows fill slots 0 to 2, and 93 blank ones follow.
  fields.resize(kSlots, std::string(1, '\t'));
  store::SetDayFields(source, fields);
  const panes::RowJournalNote note = panes::NoteDayJournal(CalendarPath(), Cal().loadedDate, rows.kind);
  const int r = InsertRows(rows, source, nullptr, dragged.sourceKind, 0, static_cast<int>(dragged.fields.size()),
                           t.targetRow);
  if (r != 1) {
    if (r == -1) ShowItemStoreError(rows.pane, -1);
    // The source pane has already lost these rows, so a refused insert hands them back by the
    // source's kind.
    GiveDraggedRowsBack(dragged.sourceKind);
    return 0;
  }
  // Two actions of the same pane (a move within it) undo as one: the day before the cut.
  LastRowAction& last = LastActions()[rows.kind];
  // This has to be worked out before Remember, which overwrites the entry `last` refers to.
  const bool samePane = last.code == 0x9000 && dragged.sourceKind == rows.kind;
  Remember(rows.kind, 0x9000, samePane ? last.note : note);
  ShowChangedRows(rows.pane, ListPaneCurrentRow(rows.pane));
  if (flag) SetFocus(rows.pane);
  return 1;
}

}  // namespace

// There is one buffer for all panes, so the next drag's cut replaces its contents.
DraggedRows& CurrentDraggedRows() {
  static DraggedRows rows;
  return rows;
}

// The return value only says whether the id belongs here; the command's own outcome goes to
// `result`, which is untouched for other ids. `lParam` is a request, a clip record or a plain
// flag, depending on the id.
bool AnswerDayPaneRowCommand(const DayPaneRows& rows, UINT id, LPARAM lParam, LRESULT* result) {
  switch (id) {
    case kCmdCutRows: *result = CutRows(rows); return true;
    case kCmdCopyRows: *result = CopyRows(rows); return true;
    case kCmdPasteRows: *result = PasteRows(rows); return true;
    case kCmdAcceptDrop: *result = AcceptRows(rows, reinterpret_cast<PaneRowRequest*>(lParam)); return true;
    case kCmdCutForDrop: *result = CutRowsForDrop(rows, lParam); return true;
    case kCmdInsertDrop:
      *result = InsertDroppedRows(rows, lParam);
      frame::RecordPaneUndo(4206);  // noted for the card book or notepad beside the pane
      return true;
    case kCmdInsertBlankRows:
      *result = InsertBlankRows(rows, reinterpret_cast<const cal::PaneClipRecord*>(lParam));
      return true;
    default: return false;
  }
}

int DeleteDayPaneSelection(const DayPaneRows& rows) {
  int first = 0, count = 0;
  if (SelectedRows(rows.pane, first, count)) {
    if (!SaveDay(rows.pane)) return 0;
    panes::RowJournalNote note;
    if (!RemoveSelected(rows, first, count, nullptr, note, true)) return 0;
    Remember(rows.kind, 0x6000, note);
    PaneFocusEditor(rows.pane);
    return 1;
  }
  HWND editor = ListPaneEditor(rows.pane);
  // Without selected rows the key acts on the editor's text only while the editor has the focus.
  if (!editor || GetFocus() != editor) return 0;
  DWORD from = 0, to = 0;
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  // A stretch of selected text is not deleted here; the answer 0 leaves it to the caller.
  if (from != to) return 0;
  // The character after the caret is selected and replaced by nothing; TRUE lets the edit control
  // undo it.
  SendMessageA(editor, EM_SETSEL, from, from + 1);
  SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
  Cal().paneUndoState = 0x3000;
  return 1;
}

LRESULT UndoDayPaneRows(const DayPaneRows& rows, DWORD code) {
  auto it = LastActions().find(rows.kind);
  if (it == LastActions().end() || it->second.code == 0 || it->second.code != code) return 0;
  const LastRowAction action = it->second;
  // The entry is used up before the attempt, so an undo that fails below, or finds another day
  // loaded, cannot be repeated.
  it->second = LastRowAction{};
  if (cal::CompareDates(action.date, Cal().loadedDate) != 0) return 0;
  const int r = panes::UndoDayRows(CalendarPath(), action.date, action.note, *rows.day, rows.kind);
  if (r == -3) {
    CalMessageBox(rows.pane, 13624, "", MB_OK | MB_ICONHAND);
    return 0;
  }
  if (r < 0) {
    ShowItemStoreError(rows.pane, r);
    return 0;
  }
  // The day is back at a record the journal already holds, so the pane has nothing left to save.
  PaneSetValue(rows.pane, 0, kSelModified);
  const int row = ListPaneCurrentRow(rows.pane);
  PanePlaceEditor(rows.pane, MAKELONG(static_cast<WORD>(row), kItemTextColumn));
  SendMessageA(rows.pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  InvalidateRect(rows.pane, nullptr, FALSE);
  return 1;
}

void ForgetDayPaneRowAction(int kind) { LastActions().erase(kind); }
