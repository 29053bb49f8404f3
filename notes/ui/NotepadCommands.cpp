/*
 * Carries out the notes view's commands and keeps the notebook, the page and the list in step
 * around them. NotepadCommand tries the recent files, the tool commands, its own table and then
 * the format and tool ranges, and returns 0 for what none of them takes. Leaving a folder or
 * closing the notes goes through CommitCurrentPage first, because the commit carries the editors'
 * text into the notebook, and stops when it fails. The view, its current folder and the folder's
 * index range are shared state reached through TheNotes().
 */
#include "notes/ui/NotepadCommands.h"

#include "notes/ui/NoteReplaceDialog.h"
#include "notes/ui/NoteSearchDialog.h"

#include "notes/NotesSave.h"
#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteEditorServices.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NoteSortDialog.h"
#include "notes/ui/NoteToolsCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesFileCommands.h"
#include "notes/ui/NotesTools.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/RichEdit.h"

#include <algorithm>
#include <cstring>

namespace notes {

namespace {

bool IsRichEdit(HWND w) {
  char cls[32] = {};
  if (!w || !GetClassNameA(w, cls, sizeof cls)) return false;
  // Both the ANSI name of the later control and that of the 1.0 control count; any other window
  // class is refused.
  return std::strcmp(cls, RICHEDIT_CLASSA) == 0 || std::strcmp(cls, RICHEDIT_CLASS10A) == 0;
}

// The name the save question shows: the set's base name, or "(Untitled)".
std::string ShownSetName(const NotesSet& set) {
  if (set.name.empty()) return NotesString(kStrUntitledName);
  std::string base = sys::FileNamePart(set.name);
  const std::string ext = sys::ExtensionPart(base);
  return base.substr(0, base.size() - ext.size());
}

}  // namespace

int CommitCurrentPage() {
  if (CommitCurrentPageQuietly()) return 1;
  ShowNotesMessage(kMsgWriteFailed, {}, MB_ICONERROR | MB_OK);
  return 0;
}

bool CommitCurrentPageQuietly() {
  NotesView& v = TheNotes();
  // These are taken before the commit because comparing them afterwards is how an inserted note, a
  // moved note and a dropped blank page are told apart.
  const std::size_t before = v.book.set.entries.size();
  const int oldCurrent = v.book.currentNote;
  const bool blankPage = v.book.blankPagePending;
  if (!CommitNotePage(v.book, v.page, NotesNow(), CachedSubjectReader())) return false;
  if (blankPage && !v.book.blankPagePending && v.book.set.entries.size() == before) {
    // The empty blank page was dropped: the page shows the current note again, so that what
    // is typed next goes into the note the page shows, never into another one.
    ShowCurrentNote();
    RepaintNoteList();
    RepaintPageHeader(v.pageWindow);
    return true;
  }
  // The search hits follow the note the commit placed.
  if (v.book.set.entries.size() > before)
    NoteInsertedForSearch(v.book.currentNote);
  else if (v.book.currentNote != oldCurrent && v.book.set.entries.size() == before)
    NoteMovedForSearch(oldCurrent, v.book.currentNote);
  if (v.book.set.entries.size() != before || v.book.currentNote != oldCurrent) {
    const int rows = NoteRowsPerPage();
    NotesBook& b = v.book;
    const int firstRow = b.firstRow;
    // A current note outside the rows shown is brought to the middle. With 20 rows over a range of
    // 0 to 100, note 50 gives first row 40, while note 95 gives 85, held back to 80 so that the
    // last page stays full. The inner max keeps the upper bound from falling below the lower one
    // in a short folder, which std::clamp requires.
    if (b.currentNote < b.firstRow || b.currentNote >= b.firstRow + rows)
      b.firstRow = std::clamp(b.currentNote - rows / 2, b.rangeStart, std::max(b.rangeStart, b.rangeEnd - rows));
    // A note moved within the rows shown changes only the rows from its old place to its new.
    if (v.book.set.entries.size() == before && b.firstRow == firstRow)
      InvalidateNoteListRows(oldCurrent - b.firstRow, b.currentNote - b.firstRow);
    else
      RepaintNoteList();
  }
  return true;
}

void CheckEmptyFolderPage() { notes::CheckEmptyFolderPage(TheNotes().book); }

int SwitchNoteFolder(int index, bool repaint) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  if (index < 0 || index >= static_cast<int>(b.set.folders.size())) return 0;
  if (index == b.currentFolder) {
    // Choosing the folder already shown commits nothing and moves nothing; it just runs the
    // blank-page check.
    CheckEmptyFolderPage();
    return 1;
  }
  if (!CommitCurrentPage()) return 0;
  ClearNoteListSelection();  // the notes chosen belong to the folder left
  const int oldFolder = b.currentFolder;
  // The place is kept relative to the folder's start and must be read before RecountNotes changes
  // the range.
  const int oldPlace = b.currentNote - b.rangeStart;
  const bool oldHadNotes = b.rangeStart != b.rangeEnd;
  b.previousFolder = oldFolder;
  b.currentFolder = index;
  RecountNotes(b);
  b.currentNote = b.firstRow = b.rangeStart;
  if (b.rangeEnd > b.rangeStart) {
    // The remembered place may lie past the end once notes have gone. With a range of 40 to 45 and
    // a place of 9, the note chosen is 44, the last one.
    const int place = b.set.folders[static_cast<std::size_t>(index)].position;
    b.currentNote = std::max(b.rangeStart, std::min(b.rangeStart + place, b.rangeEnd - 1));
    const int rows = NoteRowsPerPage();
    // Scrolls just far enough to make the current note the last row: note 70 with 20 rows gives
    // first row 51.
    if (b.currentNote >= b.firstRow + rows) b.firstRow = b.currentNote - rows + 1;
  }
  b.blankPagePending = b.rangeStart == b.rangeEnd;
  ShowCurrentNote();
  if (repaint) {
    RepaintPageHeader(v.pageWindow);
    RepaintNoteList();
    RebuildFolderTabs();
    // The old folder's place is remembered on this path alone, so a switch without repaint leaves
    // the stored one as it was. An empty folder has no place worth keeping.
    if (oldHadNotes) b.set.folders[static_cast<std::size_t>(oldFolder)].position = static_cast<std::int16_t>(oldPlace);
  }
  return 1;
}

int StepFolder(int delta) {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  int tabs = 0;
  for (const NoteFolderEntry& f : b.set.folders) tabs += (f.flags & kFolderDeleted) ? 0 : 1;
  const int row = FolderIndexToRow(b.set.folders, b.currentFolder);
  // Stepping past either end lands on the row already current: with three tabs, row 2 and +1 are
  // clamped back to 2, which means a beep.
  const int target = std::clamp(row + delta, 0, std::max(0, tabs - 1));
  if (target == row) {
    MessageBeep(0);
    return 0;
  }
  if (!CommitCurrentPage()) return 0;
  b.previousFolder = b.currentFolder;
  b.currentFolder = FolderRowToIndex(b.set.folders, target);
  RecountNotes(b);
  b.currentNote = b.firstRow = b.rangeStart;  // the folder's remembered place is not used here
  b.blankPagePending = b.rangeStart == b.rangeEnd;
  ShowCurrentNote();
  RepaintNoteList();
  RebuildFolderTabs();
  RepaintPageHeader(v.pageWindow);
  return 1;
}

int QuerySaveNotesInView(int preset) {
  NotesView& v = TheNotes();
  if (!CommitCurrentPage()) return 0;
  // With nothing to save the preset goes straight back, so a preset of 0 reads the same as a
  // cancel.
  if (!v.book.set.modified || v.book.set.readOnly) return preset;
  // A preset of 9 saves without asking. The answer No passes both tests below and is returned with
  // nothing written.
  const int answer =
      preset == 9 ? 9 : ShowNotesMessage(RID_STRING(2289), ShownSetName(v.book.set), MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL || answer == 0) return 0;
  if (answer == IDYES || answer == 9) {
    // A set without a name has to get one through the file box; cancelling there cancels the
    // closing as well.
    if (v.book.set.name.empty()) return OpenOrSaveNotesAs(false, false) ? answer : 0;
    const SaveResult saved = SaveNotesFile(v.book.set, v.book.set.name);
    if (!saved.ok) {
      if (saved.message) ShowNotesMessage(saved.message, v.book.set.name, MB_ICONERROR | MB_OK);
      return 0;
    }
  }
  return answer;
}

int DoEditClipboardCommand(UINT command) {
  HWND focus = GetFocus();
  if (!IsRichEdit(focus)) return 1;
  const UINT msg = command == 4101 ? WM_CUT : command == 4102 ? WM_COPY : command == 4103 ? WM_PASTE : 0;
  if (msg) SendMessageA(focus, msg, 0, 0);
  return 1;
}

int GetNoteCount() { return static_cast<int>(TheNotes().book.set.entries.size()); }

int GetFolderNoteCount() {
  const NotesBook& b = TheNotes().book;
  const int n = b.rangeEnd - b.rangeStart;
  // An empty folder counts as one note once something is typed on its pending blank page, so the
  // sort box does not refuse it as empty.
  if (n) return n;
  return IsBlankPageEmpty() ? 0 : 1;
}

bool IsBlankPageEmpty() {
  const NotesView& v = TheNotes();
  return v.book.blankPagePending && GetWindowTextLengthA(v.page.subject) == 0 && GetWindowTextLengthA(v.page.body) == 0;
}

bool HasPageContent() {
  const NotesView& v = TheNotes();
  if (v.book.set.readOnly) return false;
  return !IsBlankPageEmpty();
}

bool IsCurrentNoteMarked() {
  const NotesBook& b = TheNotes().book;
  // In an empty folder or on a pending blank page currentNote stands for no stored entry, so it
  // must not be used as an index.
  if (b.rangeStart == b.rangeEnd || b.blankPagePending) return false;
  return b.set.entries[static_cast<std::size_t>(b.currentNote)].flags & kEntryMarked;
}

bool AnyNoteMarked(bool marked, bool wholeIndex) {
  const NotesBook& b = TheNotes().book;
  // The range is half open, and an empty one gives false for marked and unmarked alike.
  const int from = wholeIndex ? 0 : b.rangeStart;
  const int to = wholeIndex ? static_cast<int>(b.set.entries.size()) : b.rangeEnd;
  for (int i = from; i < to; ++i)
    if (((b.set.entries[static_cast<std::size_t>(i)].flags & kEntryMarked) != 0) == marked) return true;
  return false;
}

bool CanUndoFocusedEdit() {
  HWND focus = GetFocus();
  return IsRichEdit(focus) && SendMessageA(focus, EM_CANUNDO, 0, 0) != 0;
}

int NotepadCommand(UINT command, LPARAM lParam) {
  NotesView& v = TheNotes();
  if (!v.bookWindow) return 0;
  if (command >= 114 && command <= 117) return OpenRecentNotesFile(command), 1;
  // The tools come first because their numbers overlap a range below: 4144 toggles the ruler here
  // and would otherwise go to NoteFormatCommand with the rest of 4133 to 4146.
  if (NoteToolsCommand(command, lParam)) return 1;
  switch (command) {
    case 4000: NewNotesFile(); return 1;
    case 4001: OpenOrSaveNotesAs(true, true); return 1;
    case 4003: OpenOrSaveNotesAs(false, false); return 1;
    case 4004: SaveNotesCommand(); return 1;
    case 4099: {
      HWND focus = GetFocus();
      if (IsRichEdit(focus)) {
        // For a rich edit the range from 0 to -1 means the whole text.
        CHARRANGE all{0, -1};
        SendMessageA(focus, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&all));
      }
      return 1;
    }
    case 4100:
      // Undo goes to the editor changed last, not the focused one, so it works from the list or a
      // menu too. IsWindow guards against a handle whose editor has since been destroyed.
      if (!v.book.set.readOnly && (v.changeKind & 1) && IsWindow(v.lastChangedEditor) &&
          SendMessageA(v.lastChangedEditor, EM_CANUNDO, 0, 0))
        SendMessageA(v.lastChangedEditor, EM_UNDO, 0, 0);
      return 1;
    case 4104: OpenNoteSearch(); return 1;
    case 4105: FindNextHit(true); return 1;
    case 4106: FindNextHit(false); return 1;
    // The parameter is the folder's index in the set, as the tabs carry it, not the position of
    // its tab.
    case 4107: SwitchNoteFolder(static_cast<int>(lParam), true); return 1;
    case 4108: NewNotePage(); RepaintLineNumbers(); return 1;
    case 4110: ToggleNoteMark(); return 1;
    case 4111: MarkFolderNotes(true); return 1;
    case 4112: MarkFolderNotes(false); return 1;
    case 4117: SortCommand(); return 1;
    case 4129: ShowSearchReplaceDialog(); return 1;
    case 4165: return 1;
    case 4184: RepaintLineNumbers(); return 1;
    default: break;
  }
  if ((command >= 4133 && command <= 4146) || (command >= 4169 && command <= 4171) || command == 4173) {
    NoteFormatCommand(command);
    return 1;
  }
  if (IsNotesToolCommand(command)) return NotesToolCommand(command);
  return 0;
}

}  // namespace notes
