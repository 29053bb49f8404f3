/*
 * Carries out the to-do pane's row commands on five in-memory lists of 96 rows each, treated as
 * one run of 480 rows. AnswerToDoRowCommand and DeleteToDoSelection find the selected rows, note
 * where the year's records stand in the journal, change the lists, and pass through WriteChanged,
 * which writes the year and refreshes the pane. The noted places stay in g_last, from which
 * UndoToDoRows can take back one action, the latest. Order matters: the notes must be taken before
 * the changed lists are written, or undo would lead back to the change itself.
 */
#include "panes/ui/ToDoPaneRowCommands.h"

#include "frame/PaneNeighbours.h"
#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/PlannerIni.h"
#include "engine/SlotEngine.h"
#include "panes/DayFieldOrder.h"
#include "panes/ToDoRowTransfer.h"
#include "panes/ui/DraggedRows.h"
#include "panes/ui/ItemPane.h"
#include "panes/ui/ListPaneWindow.h"
#include "store/DayClipboardFile.h"
#include "store/RecordFields.h"
#include "store/StoreKinds.h"

#include <algorithm>

namespace {

constexpr int kRows = panes::kToDoRows;

// What undo needs about the latest written action: its code, its year and where the five lists'
// records stood before it. Code 0 means there is nothing to undo. The codes set here are 0x6000
// delete, 0x7000 cut, 0x8000 paste, 0x9000 drag (both its cut and its insert) and 0xA000 blank
// rows.
struct LastToDoAction {
  DWORD code = 0;
  int year = -1;
  panes::ToDoYearNotes notes{};
};
LastToDoAction g_last;
// The user's consent in AcceptRows to lose filled rows at the year's end. InsertFields reads and
// clears it, so one consent covers one insert.
bool g_dropAgreed = false;

int FirstVisible(HWND pane) { return static_cast<int>(PaneGetValue(pane, kSelFirstVisible)); }

// Turns the pane's selection, kept relative to the first visible row, into year rows. The end is
// exclusive, so equal ends mean no selection: with row 90 on top and ends 4 and 10, first is 94
// and count 6, which crosses from list 0 into list 1. The cap of 96 keeps a selection within two
// neighbouring lists, which is all the transfer file carries.
bool SelectedRows(HWND pane, int& first, int& count) {
  const PaneSelection& s = CurrentPaneSelection();
  if (!s.active || s.pane != pane || s.movingEnd == s.anchor) return false;
  const int f = FirstVisible(pane);
  first = std::clamp(f + std::min<int>(s.movingEnd, s.anchor), 0, kRows - 1);
  const int last = std::clamp(f + std::max<int>(s.movingEnd, s.anchor), 0, kRows);
  count = std::min(last - first, 96);
  return count > 0;
}

bool SaveLists(HWND pane) { return SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1) == 1; }

void NoteInto(std::array<std::int32_t, 5>& offsets, std::array<std::int32_t, 5>& lengths,
              const panes::ToDoYearNotes& notes) {
  for (std::size_t k = 0; k < notes.size(); ++k) {
    offsets[k] = notes[k].offset;
    lengths[k] = notes[k].length;
  }
}

// The changed year goes through the journal at once; the pane shows it again.
int WriteChanged(const ToDoPaneRows& rows, DWORD code, const panes::ToDoYearNotes& notes) {
  // On failure the lists are read again, so the caller's edit is gone from memory too. g_last is
  // replaced only after a successful write, which keeps the earlier undo usable when this one
  // fails.
  const int r = panes::WriteToDoYear(CalendarPath(), rows.year, *rows.lists);
  if (r != 1) {
    ShowItemStoreError(rows.pane, r);
    // What the journal holds is what the pane shows.
    panes::ReadToDoYear(CalendarPath(), rows.year, *rows.lists);
    InvalidateRect(rows.pane, nullptr, FALSE);
    return 0;
  }
  g_last = LastToDoAction{code, rows.year, notes};
  Cal().paneUndoState = code;
  SetPlannerOption(2, 1);
  PaneSetValue(rows.pane, 1, kSelModified);
  // The selection is shared between panes, so it is cleared only when it belongs to this one.
  if (CurrentPaneSelection().pane == rows.pane) ClearPaneSelection(rows.pane, FALSE);
  const int row = ListPaneCurrentRow(rows.pane);
  if (HWND editor = ListPaneEditor(rows.pane)) SetWindowTextA(editor, "");
  PanePlaceEditor(rows.pane, MAKELONG(static_cast<WORD>(row), kItemTextColumn));
  SendMessageA(rows.pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  InvalidateRect(rows.pane, nullptr, FALSE);
  return 1;
}

// The two lists holding rows first .. first + count - 1 go to the transfer file; the record
// counts its first row from the first of them.
int WriteTransferFile(const ToDoPaneRows& rows, int first, int count, cal::PaneClipRecord& record) {
  // The start list stops at the last but one, so that a following list exists to go with it. Row
  // 100 gives list 1 and first row 4; row 400 lies in list 4 but gives list 3 and first row 112,
  // that is, slot 16 of the second list.
  const int list = std::min(first / 96, panes::kToDoLists - 2);
  const int r = store::WriteDayClipboardFile(cal::CalClipboardFilePath(), (*rows.lists)[static_cast<std::size_t>(list)],
                                             &(*rows.lists)[static_cast<std::size_t>(list + 1)], store::kToDoKind);
  if (r != 1) {
    ShowItemStoreError(rows.pane, r == -99 ? -99 : r == -1 ? -1 : -2);
    return 0;
  }
  record.path = CalendarPath();
  record.sourceKind = store::kToDoKind;
  record.firstRow = static_cast<std::int16_t>(first - 96 * list);
  record.count = static_cast<std::int16_t>(count);
  return 1;
}

// Passes a cut or copy on to the row's text editor when no rows are selected. It reports false
// without an editor, or when both selection ends are at position 0.
bool EditorSelection(HWND pane, UINT message) {
  HWND editor = ListPaneEditor(pane);
  DWORD from = 0, to = 0;
  if (editor) SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  if (!editor || (from == 0 && to == 0)) return false;
  SendMessageA(editor, message, 0, 0);
  return true;
}

int CutRows(const ToDoPaneRows& rows) {
  int first = 0, count = 0;
  if (!SelectedRows(rows.pane, first, count)) {
    // A cut inside the editor changes text, not rows, so it gets its own undo code and leaves
    // g_last alone. The command still answers 0 because no rows were cut.
    if (EditorSelection(rows.pane, WM_CUT)) Cal().paneUndoState = 0x4000;
    return 0;
  }
  cal::PaneClipRecord& record = CalendarClipRecord();
  if (!SaveLists(rows.pane) || !WriteTransferFile(rows, first, count, record)) return 0;
  // Noted after the save and before the removal is written, so undo returns to the lists with the
  // saved edits but with the cut rows still in place.
  const panes::ToDoYearNotes notes = panes::NoteToDoYearJournal(CalendarPath(), rows.year);
  NoteInto(record.sourceOffsets, record.sourceLengths, notes);
  if (panes::RemoveToDoYearRows(*rows.lists, first, count) != 1) return 0;
  if (!WriteChanged(rows, 0x7000, notes)) return 0;
  PaneFocusEditor(rows.pane);
  return 1;
}

// Unlike a cut, this commits just the current row and writes nothing through WriteChanged, so the
// last row action can still be undone after a copy.
int CopyRows(const ToDoPaneRows& rows) {
  int first = 0, count = 0;
  if (!SelectedRows(rows.pane, first, count)) {
    EditorSelection(rows.pane, WM_COPY);
    return 0;
  }
  SendMessageA(rows.pane, CalMsgCommitRow, static_cast<WPARAM>(ListPaneCurrentRow(rows.pane)), 1);
  if (!WriteTransferFile(rows, first, count, CalendarClipRecord())) return 0;
  ClearPaneSelection(rows.pane, FALSE);
  InvalidateRect(rows.pane, nullptr, FALSE);
  PaneFocusEditor(rows.pane);
  return 1;
}

// Shared end of paste, drop and blank-row insertion. On either failure the lists return to their
// state on entry; a caller that changed them earlier has to restore its own copy.
int InsertFields(const ToDoPaneRows& rows, const std::vector<std::string>& fields, int at, DWORD code,
                 const panes::ToDoYearNotes& notes) {
  const panes::ToDoYearLists before = *rows.lists;
  const bool agreed = g_dropAgreed;
  g_dropAgreed = false;
  // The callback does not ask anything itself; it hands over the answer AcceptRows already got.
  const int r = panes::InsertToDoYearRows(*rows.lists, at, fields, [agreed] { return agreed; });
  if (r != 1) {
    *rows.lists = before;
    MessageBeep(0);
    return 0;
  }
  if (WriteChanged(rows, code, notes)) return 1;
  // The rows are not in the store: the pane does not show them either.
  *rows.lists = before;
  InvalidateRect(rows.pane, nullptr, FALSE);
  return 0;
}

int PasteRows(const ToDoPaneRows& rows) {
  cal::PaneClipRecord& record = CalendarClipRecord();
  if (record.targetKind != store::kToDoKind || !SaveLists(rows.pane)) return 0;
  store::DayBlocks first, second;
  const int read = store::ReadDayClipboardFile(cal::CalClipboardFilePath(), first, second, record.sourceKind);
  if (read != 1) {
    ShowItemStoreError(rows.pane, read == -1 ? -1 : -2);
    return 0;
  }
  const panes::ToDoYearNotes notes = panes::NoteToDoYearJournal(CalendarPath(), rows.year);
  NoteInto(record.targetOffsets, record.targetLengths, notes);
  // The copied rows may come from another kind of pane, so their fields are converted from the
  // source kind to to-do fields before insertion.
  const std::vector<std::string> fields =
      panes::TransferFields(first, &second, record.sourceKind, record.firstRow, record.count, store::kToDoKind);
  // Taken before the selected rows are removed, because InsertFields can only restore the lists as
  // they are after that removal. Removal and insertion share one write, so one undo reverses both.
  const panes::ToDoYearLists before = *rows.lists;
  int selFirst = 0, selCount = 0;
  if (SelectedRows(rows.pane, selFirst, selCount)) panes::RemoveToDoYearRows(*rows.lists, selFirst, selCount);
  if (!InsertFields(rows, fields, record.targetRow, 0x8000, notes)) {
    *rows.lists = before;
    return 0;
  }
  return 1;
}

// Room for the request's rows at its row: the count is cut to the rows left in the year, and
// filled rows pushed past its end go only after question 13063.
int AcceptRows(const ToDoPaneRows& rows, PaneRowRequest* request) {
  if (!request) return 0;
  // The row arrives relative to the first visible one and may be negative, hence the signed cast.
  // It goes back to the caller as a year row: row 5 with row 200 on top becomes 205.
  const int row = static_cast<short>(LOWORD(request->row));
  if (row < 0) return 0;
  const int at = FirstVisible(rows.pane) + row;
  if (at >= kRows) return 0;
  const int count = panes::ToDoRowsRoom(at, request->count);
  request->row = at;
  request->count = static_cast<std::int16_t>(count);
  g_dropAgreed = false;
  bool lost = false;
  // Inserting count rows pushes out the last count rows of the year, so only those are examined:
  // for 3 rows these are 477, 478 and 479. A slot beyond the fields a list returns counts as
  // empty.
  for (int r = kRows - count; r < kRows && !lost; ++r) {
    const panes::ToDoRowPlace place = panes::ToDoRowPlaceOf(r);
    const std::vector<std::string> fields = store::DayFields((*rows.lists)[static_cast<std::size_t>(place.list)]);
    lost = place.slot < static_cast<int>(fields.size()) &&
           panes::FieldHasText(fields[static_cast<std::size_t>(place.slot)], store::kToDoKind);
  }
  if (!lost) return 1;
  if (CalMessageBox(rows.pane, 13063, "", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
  g_dropAgreed = true;
  return 1;
}

int InsertBlankRows(const ToDoPaneRows& rows, const cal::PaneClipRecord* record) {
  if (!record || record->targetKind != store::kToDoKind || record->count <= 0 || !SaveLists(rows.pane)) return 0;
  const panes::ToDoYearNotes notes = panes::NoteToDoYearJournal(CalendarPath(), rows.year);
  // A blank row is a field holding nothing but its end mark.
  const std::vector<std::string> fields(static_cast<std::size_t>(record->count), std::string(1, store::kFieldEnd));
  return InsertFields(rows, fields, record->firstRow, 0xA000, notes);
}

int CutRowsForDrop(const ToDoPaneRows& rows, LPARAM another) {
  int first = 0, count = 0;
  if (!SelectedRows(rows.pane, first, count)) return 0;
  DraggedRows& dragged = CurrentDraggedRows();
  dragged.sourceKind = store::kToDoKind;
  dragged.fields.clear();
  for (int r = first; r < first + count; ++r) {
    const panes::ToDoRowPlace place = panes::ToDoRowPlaceOf(r);
    std::vector<std::string> fields = store::DayFields((*rows.lists)[static_cast<std::size_t>(place.list)]);
    // A list may return fewer than 96 fields; padding with blank ones keeps the slot index within
    // range.
    fields.resize(96, std::string(1, store::kFieldEnd));
    dragged.fields.push_back(fields[static_cast<std::size_t>(place.slot)]);
  }
  DropTransfer().sourceRow = first;
  // To-do rows carry no day record a schedule target could read: it gives them back.
  DropTransfer().journalOffset[0] = DropTransfer().journalLength[0] = 0;
  const panes::ToDoYearNotes notes = panes::NoteToDoYearJournal(CalendarPath(), rows.year);
  if (panes::RemoveToDoYearRows(*rows.lists, first, count) != 1 || !WriteChanged(rows, 0x9000, notes)) return 0;
  MarkUndoBoundary();
  if (another) PaneFocusEditor(rows.pane);
  return 1;
}

int InsertDroppedRows(const ToDoPaneRows& rows, LPARAM flag) {
  const PaneDropTransfer& t = DropTransfer();
  const DraggedRows& dragged = CurrentDraggedRows();
  if (t.targetKind != store::kToDoKind || dragged.fields.empty()) return 0;
  store::DayBlocks source;
  store::ClearDayRecord(source, dragged.sourceKind);
  std::vector<std::string> all = dragged.fields;
  // The dragged fields are laid out from slot 0 of a blank day record of their own kind, so the
  // conversion used for pasting serves here too.
  all.resize(96, std::string(1, store::kFieldEnd));
  store::SetDayFields(source, all);
  const std::vector<std::string> fields = panes::TransferFields(
      source, nullptr, dragged.sourceKind, 0, static_cast<int>(dragged.fields.size()), store::kToDoKind);
  // A move within the pane undoes as one: back to the lists before its cut.
  const bool samePane = g_last.code == 0x9000 && dragged.sourceKind == store::kToDoKind && g_last.year == rows.year;
  // The cut of such a move has already been written, so fresh notes would lead back only to the
  // lists without the dragged rows. Reusing the cut's notes makes g_last point to the time before
  // it.
  const panes::ToDoYearNotes notes =
      samePane ? g_last.notes : panes::NoteToDoYearJournal(CalendarPath(), rows.year);
  if (!InsertFields(rows, fields, t.targetRow, 0x9000, notes)) {
    // The source has already lost its rows by now, so a failed insert must hand them back.
    GiveDraggedRowsBack(dragged.sourceKind);
    return 0;
  }
  if (flag) SetFocus(rows.pane);
  return 1;
}

}  // namespace

// Returns true when the id is one of these commands, even if the command itself failed; success is
// in result. The meaning of lParam depends on the id: a PaneRowRequest, a PaneClipRecord or a
// plain flag.
bool AnswerToDoRowCommand(const ToDoPaneRows& rows, UINT id, LPARAM lParam, LRESULT* result) {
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

// Works like a cut but leaves the transfer file and clip record alone, so rows copied earlier stay
// available for pasting.
int DeleteToDoSelection(const ToDoPaneRows& rows) {
  int first = 0, count = 0;
  if (!SelectedRows(rows.pane, first, count) || !SaveLists(rows.pane)) return 0;
  const panes::ToDoYearNotes notes = panes::NoteToDoYearJournal(CalendarPath(), rows.year);
  if (panes::RemoveToDoYearRows(*rows.lists, first, count) != 1 || !WriteChanged(rows, 0x6000, notes)) return 0;
  PaneFocusEditor(rows.pane);
  return 1;
}

LRESULT UndoToDoRows(const ToDoPaneRows& rows, DWORD code) {
  // Both code and year must match, since the notes describe one year's records and must not be
  // applied to the lists of another.
  if (g_last.code == 0 || g_last.code != code || g_last.year != rows.year) return 0;
  const LastToDoAction action = g_last;
  // Cleared before the attempt, so a failed undo cannot be repeated; the copy above keeps the
  // notes for the call below.
  g_last = LastToDoAction{};
  const int r = panes::UndoToDoYearRows(CalendarPath(), action.year, action.notes, *rows.lists);
  if (r == -3) {
    CalMessageBox(rows.pane, 13624, "", MB_OK | MB_ICONHAND);
    return 0;
  }
  if (r < 0) {
    ShowItemStoreError(rows.pane, r);
    return 0;
  }
  PaneSetValue(rows.pane, 0, kSelModified);
  const int row = ListPaneCurrentRow(rows.pane);
  PanePlaceEditor(rows.pane, MAKELONG(static_cast<WORD>(row), kItemTextColumn));
  SendMessageA(rows.pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  InvalidateRect(rows.pane, nullptr, FALSE);
  return 1;
}
