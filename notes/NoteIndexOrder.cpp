/*
 * Works on one flat vector of entries in which a folder's notes form an unbroken run, and keeps
 * the book's view of it (current folder, range, current note, first row) in step. The functions
 * that file, move or delete share a pattern: check the input, change the entries, call
 * RecountFolders and RecountNotes, and bring the view into the new range. Insertion relies on the
 * target run being in the order its folder's flags name, so SortNotes changes a run and its flags
 * together. Subjects are not in the entries; they are fetched through the SubjectOf callback.
 */
#include "notes/NoteIndexOrder.h"

#include <algorithm>
#include <cctype>

namespace notes {

namespace {

// Calling an empty std::function throws, so without a reader a stored note is treated as having an
// empty subject too.
std::string SubjectFor(const NoteIndexEntry& e, const SubjectOf& subjectOf) {
  // A note without a stored record has an empty subject.
  return e.offset == kNoRecord || !subjectOf ? std::string() : subjectOf(e);
}

// An id that is not in the folder list falls back on the default flags, so that an insertion still
// has an order to follow.
std::uint8_t FlagsOfFolder(const NotesSet& set, int folderId) {
  int i = FindFolderById(set, folderId);
  return i < 0 ? static_cast<std::uint8_t>(kDefaultFolderFlags) : set.folders[static_cast<std::size_t>(i)].flags;
}

void ClampIntoRange(NotesBook& book) {
  // An empty range has nothing to clamp to: rangeEnd - 1 would lie below rangeStart, which
  // std::clamp does not allow. The positions go to the end of the index instead, and a blank page
  // is asked for.
  if (book.rangeStart == book.rangeEnd) {
    book.rangeStart = book.rangeEnd = book.firstRow = book.currentNote = static_cast<int>(book.set.entries.size());
    book.blankPagePending = true;
    return;
  }
  // The range's end is exclusive: with 4 to 7, a currentNote of 7 left over from deleting the last
  // note becomes 6, the new last note.
  book.currentNote = std::clamp(book.currentNote, book.rangeStart, book.rangeEnd - 1);
  book.firstRow = std::clamp(book.firstRow, book.rangeStart, book.rangeEnd - 1);
}

}  // namespace

// Length decides only when one subject is the beginning of the other: "Plan" goes before "plans",
// while "PLAN" and "plan" are equal.
int CompareSubjects(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // std::tolower is undefined for negative values other than EOF, which bytes from 0x80 up would
    // give where char is signed; hence the cast.
    int x = std::tolower(static_cast<unsigned char>(a[i]));
    int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Only makes the entry; placing it in the index is left to the caller. Until a record is written,
// kNoRecord makes SubjectFor answer an empty subject.
NoteIndexEntry NewNoteIndexEntry(const NotesBook& book, std::int32_t now) {
  NoteIndexEntry e;
  e.flags = kEntryNew;
  // Without a valid current folder the entry keeps its default folderId.
  if (book.currentFolder >= 0 && book.currentFolder < static_cast<int>(book.set.folders.size()))
    e.folderId = book.set.folders[static_cast<std::size_t>(book.currentFolder)].id;
  e.created = now;
  e.modified = now;
  e.offset = kNoRecord;
  e.identity = NewNoteIdentity();
  return e;
}

// In a descending folder by creation time, an existing 100 and an added 120 give c = -1 and so
// true; an added 90 gives c = 1 and the search goes on to the next entry.
bool NoteGoesBefore(const NoteIndexEntry& existing, const std::string& existingSubject, const NoteIndexEntry& added,
                    const std::string& addedSubject, std::uint8_t folderFlags) {
  if (existing.folderId != added.folderId) return false;
  int c = 0;  // the existing key against the new one
  if (folderFlags & kFolderBySubject)
    c = CompareSubjects(existingSubject, addedSubject);
  else
    c = existing.created < added.created ? -1 : existing.created > added.created ? 1 : 0;
  // Equality counts in both directions, which puts a new note ahead of its equals. Along a sorted
  // run the answer turns from false to true once, and the halving search in InsertNoteEntry
  // depends on that.
  return (folderFlags & kFolderAscending) ? c >= 0 : c <= 0;
}

// Looks for the first entry of the run that the new note goes before, else the run's end. The run
// must already be in the order of `folderFlags`. Entries behind the new one move up by one, so
// positions held from before the call are out of date.
int InsertNoteEntry(std::vector<NoteIndexEntry>& entries, const NoteIndexEntry& entry, std::uint8_t folderFlags,
                    const SubjectOf& subjectOf, const std::string& subject) {
  std::size_t at = 0;
  while (at < entries.size() && entries[at].folderId != entry.folderId) ++at;
  if (folderFlags & kFolderBySubject) {
    // The folder's run is in subject order: its place is found by halving the run, reading a
    // dozen subjects instead of every one.
    std::size_t end = at;
    while (end < entries.size() && entries[end].folderId == entry.folderId) ++end;
    // Entries before `at` are known to stay ahead of the new note, those from `end` on to follow
    // it. With ascending subjects a, c, e and a new d, c is tested, then e, and both bounds meet
    // at 2.
    while (at < end) {
      const std::size_t mid = at + (end - at) / 2;
      if (NoteGoesBefore(entries[mid], SubjectFor(entries[mid], subjectOf), entry, subject, folderFlags))
        end = mid;
      else
        at = mid + 1;
    }
  } else {
    // Creation times stand in the entries themselves, so this walk reads no stored subject and can
    // pass an empty one.
    while (at < entries.size() && entries[at].folderId == entry.folderId &&
           !NoteGoesBefore(entries[at], std::string(), entry, subject, folderFlags))
      ++at;
  }
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
  return static_cast<int>(at);
}

// Takes the run from the first entry with the folder's id to the next entry with another id: ids
// 2, 2, 5, 5, 5 and folder 5 give 2 and 5. It leaves currentNote, firstRow and blankPagePending
// alone, so callers must adjust those after a change.
void RecountNotes(NotesBook& book) {
  const auto& entries = book.set.entries;
  const int count = static_cast<int>(entries.size());
  // The folder list may have become shorter; an index outside it is reset in the book itself
  // before it is used below.
  if (book.currentFolder < 0 || book.currentFolder >= static_cast<int>(book.set.folders.size())) book.currentFolder = 0;
  const int id = book.set.folders.empty() ? 0 : book.set.folders[static_cast<std::size_t>(book.currentFolder)].id;
  int start = 0;
  while (start < count && entries[static_cast<std::size_t>(start)].folderId != id) ++start;
  int end = start;
  while (end < count && entries[static_cast<std::size_t>(end)].folderId == id) ++end;
  book.rangeStart = start;
  book.rangeEnd = end;
}

// Reads the range as it was before the change, so it has to run before RecountNotes. The position
// it returns is already counted without the old entry.
int RepositionNoteEntry(NotesBook& book, const NoteIndexEntry& copy, const SubjectOf& subjectOf,
                        const std::string& subject) {
  auto& entries = book.set.entries;
  if (book.currentNote >= book.rangeEnd || book.currentNote >= static_cast<int>(entries.size())) return book.rangeEnd;
  const bool sameFolder = entries[static_cast<std::size_t>(book.currentNote)].folderId == copy.folderId;
  // A folder's only note is overwritten where it stands. Erasing it first would end the run, and
  // the insertion would start it again at the end of the index.
  if (sameFolder && book.rangeEnd - book.rangeStart < 2) {
    entries[static_cast<std::size_t>(book.currentNote)] = copy;
    return book.currentNote;
  }
  entries.erase(entries.begin() + book.currentNote);
  return InsertNoteEntry(entries, copy, FlagsOfFolder(book.set, copy.folderId), subjectOf, subject);
}

bool FileCurrentNote(NotesBook& book, int target, const SubjectOf& subjectOf, std::int32_t now) {
  auto& set = book.set;
  if (set.readOnly || set.entries.empty() || target < 0 || target >= static_cast<int>(set.folders.size())) return false;
  // With an empty range currentNote may stand past the last entry, so it must not be used as an
  // index below.
  if (book.rangeStart == book.rangeEnd) {
    book.blankPagePending = true;
    return false;
  }
  const std::int16_t targetId = set.folders[static_cast<std::size_t>(target)].id;
  NoteIndexEntry copy = set.entries[static_cast<std::size_t>(book.currentNote)];
  // Filing a note into its own folder counts as done, without a write and without marking the set
  // modified.
  if (copy.folderId == targetId) return true;
  copy.folderId = targetId;
  const std::string subject = SubjectFor(copy, subjectOf);
  book.previousFolder = book.currentFolder;
  book.currentFolder = target;
  // The range still describes the folder being left, as RepositionNoteEntry needs. currentFolder
  // already names the target, so the RecountNotes below finds the new folder's run.
  book.currentNote = RepositionNoteEntry(book, copy, subjectOf, subject);
  RecountFolders(set);
  RecountNotes(book);
  book.firstRow = book.rangeStart;
  set.modified = true;
  // The move is kept in the working records, so that a crash does not undo it.
  if (copy.offset != kNoRecord) RewriteNoteRecord(set, static_cast<std::size_t>(book.currentNote), now);
  return true;
}

namespace {

// Moves the current folder's notes that `chosen` names (by position) into `target`.
bool MoveChosenNotes(NotesBook& book, int target, const std::function<bool(int, const NoteIndexEntry&)>& chosen,
                     const SubjectOf& subjectOf, std::int32_t now) {
  // Splits the entries in one pass into moving and kept ones, then inserts the moving ones singly
  // so that each finds its place in the target's order. The range is recounted first because it
  // limits which entries `chosen` is asked about.
  auto& set = book.set;
  if (set.readOnly || target < 0 || target >= static_cast<int>(set.folders.size())) return false;
  RecountNotes(book);
  const std::int16_t targetId = set.folders[static_cast<std::size_t>(target)].id;
  std::vector<NoteIndexEntry> moving;
  std::vector<NoteIndexEntry> kept;
  for (int i = 0; i < static_cast<int>(set.entries.size()); ++i) {
    const NoteIndexEntry& e = set.entries[static_cast<std::size_t>(i)];
    const bool inRange = i >= book.rangeStart && i < book.rangeEnd;
    if (inRange && chosen(i, e)) {
      moving.push_back(e);
      moving.back().folderId = targetId;
    } else {
      kept.push_back(e);
    }
  }
  // Choosing nothing is a success that leaves the entries and the current folder as they were.
  if (moving.empty()) return true;
  set.entries = std::move(kept);
  const std::uint8_t flags = set.folders[static_cast<std::size_t>(target)].flags;
  std::vector<std::uint64_t> moved;
  // Each insertion goes ahead of its equals, so moved notes with the same key end up in the
  // reverse of their former order.
  for (const NoteIndexEntry& e : moving) {
    InsertNoteEntry(set.entries, e, flags, subjectOf, SubjectFor(e, subjectOf));
    moved.push_back(e.identity);
  }
  book.previousFolder = book.currentFolder;
  book.currentFolder = target;
  RecountFolders(set);
  RecountNotes(book);
  book.firstRow = book.currentNote = book.rangeStart;
  set.modified = true;
  // Later insertions shift earlier ones, so the moved notes are found again by identity, and their
  // records are rewritten only when the index has its final order. A note without a record has
  // nothing to rewrite.
  for (std::uint64_t id : moved) {
    for (std::size_t i = 0; i < set.entries.size(); ++i)
      if (set.entries[i].identity == id && set.entries[i].offset != kNoRecord) RewriteNoteRecord(set, i, now);
  }
  return true;
}

}  // namespace

bool MoveNotesToFolder(NotesBook& book, int target, bool markedOnly, const SubjectOf& subjectOf, std::int32_t now) {
  return MoveChosenNotes(
      book, target, [markedOnly](int, const NoteIndexEntry& e) { return !markedOnly || (e.flags & kEntryMarked); }, subjectOf,
      now);
}

// Membership is tested by binary search, hence the need for ascending positions. Duplicates make
// no difference, and positions outside the current folder's range have no effect.
bool MoveNotesToFolder(NotesBook& book, int target, const std::vector<int>& positions, const SubjectOf& subjectOf,
                       std::int32_t now) {
  return MoveChosenNotes(
      book, target, [&positions](int i, const NoteIndexEntry&) { return std::binary_search(positions.begin(), positions.end(), i); },
      subjectOf, now);
}

bool DeleteCurrentNote(NotesBook& book) {
  auto& set = book.set;
  RecountNotes(book);
  // In an empty folder currentNote equals rangeEnd, so this test also refuses a deletion there.
  if (set.readOnly || book.currentNote < book.rangeStart || book.currentNote >= book.rangeEnd) return false;
  if (!DeleteNoteRecord(set, static_cast<std::size_t>(book.currentNote))) return false;
  RecountFolders(set);
  RecountNotes(book);
  ClampIntoRange(book);
  return true;
}

// Keeps the given positions as they are and subtracts the deletions made so far. 5, 3, 5 becomes
// 3, 5: note 3 goes first, then note 5 is found at 4. A duplicate left in the list would hit a
// neighbouring note.
int DeleteNotes(NotesBook& book, std::vector<int> positions) {
  auto& set = book.set;
  if (set.readOnly) return 0;
  RecountNotes(book);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  int deleted = 0;
  for (int p : positions) {
    const int at = p - deleted;
    // The range is not recounted inside the loop, so it is compared with the original position
    // `p`, not with the shifted `at`.
    if (p < book.rangeStart || p >= book.rangeEnd) continue;
    // A failure ends the run; the notes deleted before it stay deleted and are counted in the
    // answer.
    if (!DeleteNoteRecord(set, static_cast<std::size_t>(at))) break;
    ++deleted;
  }
  RecountFolders(set);
  RecountNotes(book);
  ClampIntoRange(book);
  return deleted;
}

// Collects positions by scope, lets `confirm` strike some out, then deletes the rest. All
// questions come before the first deletion, so the positions still fit the entries while they are
// asked.
int RunNoteDeletion(NotesBook& book, DeletionScope scope, const std::vector<int>& selectedRows,
                    const std::function<bool(const NoteIndexEntry&)>& confirm) {
  RecountNotes(book);
  std::vector<int> positions;
  switch (scope) {
    case DeletionScope::Current:
      if (book.currentNote >= book.rangeStart && book.currentNote < book.rangeEnd) positions.push_back(book.currentNote);
      break;
    case DeletionScope::Marked:
      for (int i = book.rangeStart; i < book.rangeEnd; ++i)
        if (book.set.entries[static_cast<std::size_t>(i)].flags & kEntryMarked) positions.push_back(i);
      break;
    case DeletionScope::Selected:
      positions = selectedRows;
      break;
  }
  if (confirm) {
    // The bounds are tested ahead of `confirm`, because the selection comes from the caller and is
    // used here as an index.
    std::erase_if(positions, [&](int p) {
      return p < 0 || p >= static_cast<int>(book.set.entries.size()) || !confirm(book.set.entries[static_cast<std::size_t>(p)]);
    });
  }
  if (positions.empty()) return 0;
  if (scope == DeletionScope::Current) return DeleteCurrentNote(book) ? 1 : 0;
  return DeleteNotes(book, positions);
}

// Reads each subject once into a key, where fetching it during comparisons would repeat the read
// many times. The range must be current, and the order comes from the argument, not from the
// folder's stored flags.
void SortFolderNotes(NotesBook& book, std::uint8_t folderFlags, const SubjectOf& subjectOf) {
  auto& entries = book.set.entries;
  if (book.rangeEnd - book.rangeStart < 2) return;
  const bool bySubject = (folderFlags & kFolderBySubject) != 0;
  struct Key {
    std::string subject;
    NoteIndexEntry entry;
  };
  std::vector<Key> keys;
  keys.reserve(static_cast<std::size_t>(book.rangeEnd - book.rangeStart));
  for (int i = book.rangeStart; i < book.rangeEnd; ++i) {
    const NoteIndexEntry& e = entries[static_cast<std::size_t>(i)];
    keys.push_back({bySubject ? SubjectFor(e, subjectOf) : std::string(), e});
  }
  std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
    const int c = bySubject ? CompareSubjects(a.subject, b.subject)
                            : (a.entry.created < b.entry.created ? -1 : a.entry.created > b.entry.created ? 1 : 0);
    // Both directions compare strictly, as std::stable_sort requires. Sorting ascending and then
    // reversing would also turn equal notes round.
    return (folderFlags & kFolderAscending) ? c < 0 : c > 0;
  });
  for (std::size_t k = 0; k < keys.size(); ++k) entries[static_cast<std::size_t>(book.rangeStart) + k] = keys[k].entry;
}

int AppendToFolderRun(std::vector<NoteIndexEntry>& entries, const NoteIndexEntry& entry) {
  std::size_t at = 0;
  while (at < entries.size() && entries[at].folderId != entry.folderId) ++at;
  while (at < entries.size() && entries[at].folderId == entry.folderId) ++at;
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), entry);
  return static_cast<int>(at);
}

// Makes each folder current in turn, because RecountNotes and SortFolderNotes work on the book's
// own range, and puts the view back at the end.
bool SortNotes(NotesBook& book, int flags, const SubjectOf& subjectOf) {
  auto& set = book.set;
  if (set.readOnly) return false;
  RecountNotes(book);
  if (book.rangeStart == book.rangeEnd && !(flags & kSortAllFolders)) {
    book.blankPagePending = true;
    return true;
  }
  const NotesBook saved = book;
  bool sorted = false;
  // These bits are used directly as folder flags, by SortFolderNotes and when stored below, so the
  // two kSort values must equal kFolderBySubject and kFolderAscending.
  const std::uint8_t order = static_cast<std::uint8_t>(flags & (kSortBySubject | kSortAscending));
  for (int f = 0; f < static_cast<int>(set.folders.size()); ++f) {
    if (!(flags & kSortAllFolders) && f != saved.currentFolder) continue;
    if (set.folders[static_cast<std::size_t>(f)].flags & kFolderDeleted) continue;
    book.currentFolder = f;
    RecountNotes(book);
    if (book.rangeEnd - book.rangeStart < 2) continue;
    SortFolderNotes(book, order, subjectOf);
    auto& folderFlags = set.folders[static_cast<std::size_t>(f)].flags;
    // Only the two order bits are replaced. Later insertions read them and must find the order the
    // run now has.
    folderFlags = static_cast<std::uint8_t>((folderFlags & ~(kFolderBySubject | kFolderAscending)) | order);
    sorted = true;
  }
  // Sorting takes no note out of its run, so the old range still fits. currentNote comes back as a
  // position, which may now hold a different note.
  book.currentFolder = saved.currentFolder;
  book.rangeStart = saved.rangeStart;
  book.rangeEnd = saved.rangeEnd;
  book.firstRow = saved.firstRow;
  book.currentNote = saved.currentNote;
  if (book.rangeStart == book.rangeEnd) book.blankPagePending = true;
  if (sorted) {
    set.modified = true;
    // The new order flags must survive a crash like any folder change.
    WriteWorkingFolderList(set);
  }
  return sorted;
}

// Only bit 0 leads to work here; a state of 2 is handed straight back. The current folder is
// settled first, since both the range and the selected tab are derived from it.
int ApplyFolderDialogResult(NotesBook& book, const FolderDialogResult& result,
                            const std::function<void(int selectedRow)>& rebuildTabs) {
  if (result.state & 1) {
    WriteWorkingFolderList(book.set);
    // An index outside the list, such as -1 for no choice, keeps the current folder; the next test
    // catches one that a shortened list no longer has.
    if (result.folderIndex >= 0 && result.folderIndex < static_cast<int>(book.set.folders.size()))
      book.currentFolder = result.folderIndex;
    if (book.currentFolder >= static_cast<int>(book.set.folders.size())) book.currentFolder = 0;
    RecountNotes(book);
    if (rebuildTabs) rebuildTabs(FolderIndexToRow(book.set.folders, book.currentFolder));
    book.set.modified = true;
  }
  return result.state;
}

// With folders live, deleted, live, row 1 is index 2. A row past the last live folder gives -1.
int FolderRowToIndex(const std::vector<NoteFolderEntry>& folders, int row) {
  int seen = -1;
  for (int i = 0; i < static_cast<int>(folders.size()); ++i) {
    if (folders[static_cast<std::size_t>(i)].flags & kFolderDeleted) continue;
    if (++seen == row) return i;
  }
  return -1;
}

// The reverse step: in the list live, deleted, live, index 2 has one deleted folder before it and
// becomes row 1. 0 and negative values such as -1 come back unchanged.
int FolderIndexToRow(const std::vector<NoteFolderEntry>& folders, int index) {
  if (index <= 0) return index;
  int deleted = 0;
  for (int i = 0; i < index && i < static_cast<int>(folders.size()); ++i)
    if (folders[static_cast<std::size_t>(i)].flags & kFolderDeleted) ++deleted;
  return index - deleted;
}

// Three notes and a pending blank page with currentNote 7 give 4 rows, so 0x40007. A current note
// above 65535 keeps only its low 16 bits.
int NoteListExtent(const NotesBook& book) {
  const int rows = book.rangeEnd - book.rangeStart + (book.blankPagePending ? 1 : 0);
  return (rows << 16) | (book.currentNote & 0xffff);
}

// Rows are positions in the whole index, not counted from the folder's start. With a blank page
// pending and both firstRow and rangeStart at 4, row 4 is the blank page and row 5 shows entry 4.
// A row that fits nothing gives an empty text, unmarked.
std::string NoteListRowText(const NotesBook& book, int row, const std::string& pageSubject,
                            const SubjectOf& subjectOf, bool& marked) {
  marked = false;
  std::string text;
  const auto& entries = book.set.entries;
  if (book.blankPagePending && row == book.firstRow) {
    text = pageSubject.substr(0, 80);
  } else {
    // With a blank page pending the page's subject belongs to the blank row alone.
    if (book.blankPagePending) --row;
    // The current note takes its text from the editor, so an edit not yet stored shows in the
    // list; its mark still comes from the index.
    if (!book.blankPagePending && row == book.currentNote && row < static_cast<int>(entries.size())) {
      text = pageSubject;
      marked = entries[static_cast<std::size_t>(row)].flags & kEntryMarked;
    } else if (row >= book.rangeStart && row < book.rangeEnd) {
      const NoteIndexEntry& e = entries[static_cast<std::size_t>(row)];
      text = SubjectFor(e, subjectOf).substr(0, 256);
      marked = e.flags & kEntryMarked;
    }
  }
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

}  // namespace notes
