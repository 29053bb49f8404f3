/*
 * Opens, creates and saves notes sets and keeps the notebook's view in step, all on the shared
 * state behind TheNotes(). An opening command first lets the user save, then loads into a local
 * set, and replaces the book's set only once that load succeeded. The old set's working files are
 * dropped before the replacement, because their name comes from the set still in place.
 * ShowOpenedSet then rebuilds folder, note, tabs and list from the new set. Saving commits the
 * page being edited before anything is written.
 */
#include "notes/ui/NotesFileCommands.h"

#include "notes/ui/NoteSearchDialog.h"

#include "notes/NotesFileName.h"
#include "notes/NotesSave.h"
#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotesFileBox.h"
#include "notes/ui/NoteEditorServices.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NotesTools.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"

#include <algorithm>

namespace notes {

namespace {

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // For an empty string the search gives npos, which min turns into 0, so nothing is erased.
  s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
  return s;
}

// A name without an extension names the set's folder list; any other extension stays, so
// that the set's opening refuses it with a message.
std::string FolderListName(const std::string& typed) {
  std::string name = Trimmed(typed);
  // A cancelled box or a name of blanks stays empty; resolving it first could turn it into a path
  // and hide the cancel from the callers.
  if (name.empty()) return name;
  if (!sys::IsAbsolutePath(name)) name = sys::ResolvePath(name);
  if (sys::ExtensionPart(sys::FileNamePart(name)).empty()) name += NotesString(kExtFolderList);
  return name;
}

bool IsTextFileName(const std::string& name) {
  std::string ext = sys::ExtensionPart(sys::FileNamePart(name));
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
  // above 127 can be as plain char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == NotesString(kExtRichText) || ext == NotesString(kExtPlainText);
}

// The length limit is that of a recent-list entry, so a chosen path fits there.
std::string FileBox(bool save, const std::string& initial) {
  return AskNotesFileName({.save = save,
                           .title = {},
                           .proposed = initial,
                           .filter = NotesString(save ? RID_STRING(2336) : RID_STRING(2489)),
                           .maxBytes = kRecentEntryBytes});
}

// A function set in the view's `ask` takes the place of the file box.
std::string AskOpenName() {
  NotesView& v = TheNotes();
  return v.ask.openName ? v.ask.openName() : FileBox(false, {});
}

std::string AskSaveName(const std::string& initial) {
  NotesView& v = TheNotes();
  return v.ask.saveName ? v.ask.saveName(initial) : FileBox(true, initial);
}

// The opened set shown from its first folder, at the note last shown there.
void ShowOpenedSet() {
  NotesView& v = TheNotes();
  NotesBook& b = v.book;
  v.subjects.clear();
  b.currentFolder = b.previousFolder = FolderRowToIndex(b.set.folders, 0);
  if (b.currentFolder < 0 || b.currentFolder >= static_cast<int>(b.set.folders.size())) b.currentFolder = 0;
  // The range read below belongs to the current folder, so the folder must be settled before the
  // recount.
  RecountNotes(b);
  b.currentNote = b.firstRow = b.rangeStart;
  if (b.rangeEnd > b.rangeStart) {
    const int place = b.set.folders[static_cast<std::size_t>(b.currentFolder)].position;
    // The stored position counts from the folder's start and may be out of date, hence the clamp.
    // With a range of 10 to 40, place 25 gives note 35; with 12 rows the list then starts at 24,
    // so that note 35 is its last visible row.
    b.currentNote = std::clamp(b.rangeStart + place, b.rangeStart, b.rangeEnd - 1);
    const int rows = NoteRowsPerPage();
    if (b.currentNote >= b.firstRow + rows) b.firstRow = b.currentNote - rows + 1;
  }
  b.blankPagePending = b.rangeStart == b.rangeEnd;
  v.page.bodyTyped = false;
  ShowCurrentNote();
  RebuildFolderTabs();
  RepaintNoteList();
  RepaintPageHeader(v.pageWindow);
}

// The working copy's message comes first, then the set's own; without a file in the result the
// message names the set asked for.
void ReportOpen(const OpenResult& r, const std::string& name) {
  if (r.workingMessage) ShowNotesMessage(r.workingMessage, r.workingCopy, MB_ICONWARNING | MB_OK);
  if (r.message) ShowNotesMessage(r.message, r.file.empty() ? name : r.file, MB_ICONWARNING | MB_OK);
}

}  // namespace

void CloseNotesFiles() {
  NotesSet& set = TheNotes().book.set;
  // A page switch's sync may still run on the files: it ends before they go (its result no longer
  // matters, the working records are being discarded).
  FinishWorkingSync(set);
  // A read-only set never had its working files recovered: they may hold an earlier run's
  // unsaved work, which stays for the next time the set opens writable. Working records that
  // the saved index points into are part of the saved set.
  if (!set.readOnly && !set.savedOnWorking) DeleteWorkingFiles(set.name);
}

void SaveRecentNotesFilesNow() { WriteRecentNotesFiles(RecentNotesFilePath(), TheNotes().recent); }

void OpenLastNotes() {
  NotesView& v = TheNotes();
  const std::string name = GetRememberedNotesFile();
  NotesSet set;
  const OpenResult r = OpenNotesSet(name, set, NotesNow());
  // A damaged set is still shown, with its report; any other failure starts a new set.
  if (r.status == OpenStatus::Ok || r.status == OpenStatus::Damaged) {
    v.book.set = std::move(set);
    ForgetNoteSearch();
    if (!name.empty()) AddRecentNotesFile(v.recent, name);
    ReportOpen(r, name);
  } else {
    v.book.set = NewNotesSet();
    ForgetNoteSearch();
  }
  ShowOpenedSet();
}

int ShowNotesSet(const std::string& name, bool reportRefusal) {
  NotesView& v = TheNotes();
  NotesSet set;
  const OpenResult r = OpenNotesSet(name, set, NotesNow());
  if (r.status != OpenStatus::Ok && r.status != OpenStatus::Damaged) {
    if (reportRefusal) ReportOpen(r, name);
    return 0;
  }
  // This must run before the move below, as it works on the set still in the book. When the same
  // set is opened again its working files stay, since the newly opened set goes by the same name.
  if (!IsSameNotesFile(v.book.set.name, name)) CloseNotesFiles();
  v.book.set = std::move(set);
  ForgetNoteSearch();
  SetFocus(nullptr);
  ShowOpenedSet();
  if (v.book.set.entries.empty()) SetDefaultPageFormats();
  AddRecentNotesFile(v.recent, name);
  RememberNotesFile(name);
  ReportOpen(r, name);
  return 1;
}

int NewNotesFile() {
  NotesView& v = TheNotes();
  if (!QuerySaveNotesInView(1)) return 0;
  // Comes before the book is reset, which would lose the name and flags that decide which working
  // files go.
  CloseNotesFiles();
  v.book = NotesBook{};
  v.book.set = NewNotesSet();
  ForgetNoteSearch();
  ShowOpenedSet();
  SetDefaultPageFormats();
  SetFocus(v.page.subject);
  // With the remembered name emptied, the next start does not reopen the former set.
  RememberNotesFile({});
  return 1;
}

// Returns 0 when the user stops at the save question, a text import brings nothing or a save does
// not happen. The open branch gives 1 even for a cancelled box or a refused set.
int OpenOrSaveNotesAs(bool open, bool ask) {
  NotesView& v = TheNotes();
  if (ask && !QuerySaveNotesInView(1)) return 0;
  if (open) {
    const std::string chosen = AskOpenName();
    if (chosen.empty()) {
      CheckEmptyFolderPage();
      return 1;
    }
    if (IsTextFileName(chosen)) return ImportTextFileByOpen(chosen, true) > 0;
    const std::string name = FolderListName(chosen);
    if (OpenOldNotesByName(name)) {
      CheckEmptyFolderPage();
      return 1;
    }
    ShowNotesSet(name);
    CheckEmptyFolderPage();
    return 1;
  }
  if (!CommitCurrentPage()) return 0;
  std::string initial = v.book.set.name.empty() ? NotesString(RID_STRING(2342)) : v.book.set.name;
  for (;;) {
    const std::string name = FolderListName(AskSaveName(initial));
    if (name.empty()) return 0;
    // After a refusal the box opens again with the name just tried, not the set's own.
    initial = name;
    // Zero means the name is not one for the old format and the normal save goes on; a positive
    // result is success, a negative one failure.
    if (const int older = SaveNotesInOldFormatByName(name); older != 0) {
      CheckEmptyFolderPage();
      return older > 0 ? 1 : 0;
    }
    if (!HasNotesExtension(name)) {
      ShowNotesMessage(kMsgCannotOpenNotes, name, MB_ICONWARNING | MB_OK);
      continue;
    }
    if (name.size() > kMaxNotesPathBytes) {
      ShowNotesMessage(kMsgNotesPathTooLong, name, MB_ICONWARNING | MB_OK);
      continue;
    }
    if (v.book.set.readOnly && !v.book.set.name.empty() && IsSameNotesFile(name, v.book.set.name)) {
      ShowNotesMessage(kMsgReadOnlySaveOwnName, {}, MB_ICONERROR | MB_OK);
      continue;
    }
    bool locked = false;
    // One write-protected file of the three is enough to refuse the name; files that do not exist
    // yet are no obstacle.
    for (unsigned ext : {kExtFolderList, kExtRecords, kExtIndex}) {
      const std::string f = MakeNotesFileName(name, ext);
      locked = locked || (sys::FileExists(f) && sys::IsReadOnly(f));
    }
    if (locked) {
      ShowNotesMessage(RID_STRING(2444), name, MB_ICONWARNING | MB_OK);
      continue;
    }
    // Remembered as soon as it is whole: a crash from then on reopens the set holding the notes.
    const SaveResult saved = SaveNotesFile(v.book.set, name, [](const std::string& inPlace) { RememberNotesFile(inPlace); });
    if (!saved.ok) {
      ShowNotesMessage(saved.message ? saved.message : RID_STRING(113), name, MB_ICONERROR | MB_OK);
      return 0;
    }
    // The page may have been locked for a read-only set; after the save under a new name it can be
    // edited.
    SendMessageA(v.page.subject, EM_SETREADONLY, FALSE, 0);
    SendMessageA(v.page.body, EM_SETREADONLY, FALSE, 0);
    AddRecentNotesFile(v.recent, v.book.set.name);
    CheckEmptyFolderPage();
    return 1;
  }
}

int SaveNotesCommand() {
  NotesView& v = TheNotes();
  // Without a name, or with a read-only set, there is nowhere to save to, so a name is asked for;
  // the save question is skipped because this already is a save.
  if (v.book.set.name.empty() || v.book.set.readOnly) return OpenOrSaveNotesAs(false, false);
  if (!CommitCurrentPage()) return 0;
  const SaveResult saved = SaveNotesFile(v.book.set, v.book.set.name);
  if (!saved.ok) {
    ShowNotesMessage(saved.message ? saved.message : kMsgWriteFailed, v.book.set.name, MB_ICONERROR | MB_OK);
    return 0;
  }
  CheckEmptyFolderPage();
  return 1;
}

int OpenRecentNotesFile(unsigned command) {
  NotesView& v = TheNotes();
  // Command 114 is entry 0. A smaller command wraps around to a huge unsigned number, which the
  // range check refuses as well.
  const std::size_t entry = command - 114;
  if (entry >= v.recent.names.size()) return 0;
  if (!QuerySaveNotesInView(1)) return 0;
  // A copy, because ShowNotesSet changes the recent list while it still uses the name.
  const std::string name = v.recent.names[entry];
  // The refusal report is turned off so that the user sees only the message below.
  if (!ShowNotesSet(name, false)) {
    ShowNotesMessage(RID_STRING(2343), name, MB_ICONWARNING | MB_OK);
    return 0;
  }
  return 1;
}

}  // namespace notes
