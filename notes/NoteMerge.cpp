/*
 * Copies notes between notebooks, either merging another set's notes into the open one or turning
 * chosen notes into a new untitled notebook that replaces the open one. Both ways read every note
 * they need into memory before writing, so an unreadable note stops the work while the files are
 * still untouched. Folder lists are written ahead of the notes that refer to them, and afterwards
 * the current folder is found again by id, because its index may have changed. The helpers for
 * folder lists assign ids and close or open gaps in the vector.
 */
#include "notes/NoteMerge.h"

#include "notes/NotesFileName.h"
#include "notes/NotesToolStrings.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"

#include <algorithm>
#include <map>
#include <set>

namespace notes {

namespace {

// A missing file, or a folder of that name, counts as 0 bytes in the space estimate.
std::int64_t SizeOf(const std::string& path) {
  auto info = sys::GetPathInfo(path);
  return info && !info->isFolder ? static_cast<std::int64_t>(info->size) : 0;
}

// Names are compared with case folded, and folders marked deleted are passed over, so a merge
// cannot put notes into one of those.
int FindFolderByName(const std::vector<NoteFolderEntry>& folders, const std::string& name) {
  const std::string folded = sys::FoldCaseUtf8(name);
  for (std::size_t i = 0; i < folders.size(); ++i)
    if (!(folders[i].flags & kFolderDeleted) && sys::FoldCaseUtf8(folders[i].name) == folded) return static_cast<int>(i);
  return -1;
}

// Each folder's notes together, folders in the order of their first note.
void GroupByFolder(std::vector<NoteIndexEntry>& entries) {
  // emplace leaves an existing key alone, so a folder keeps the rank of its first note: ids 7, 3,
  // 7, 1 rank as 7, 3, 1. The stable sort then gives 7, 7, 3, 1 with the notes inside each folder
  // in their old order.
  std::map<int, std::size_t> rank;
  for (const NoteIndexEntry& e : entries) rank.emplace(e.folderId, rank.size());
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const NoteIndexEntry& a, const NoteIndexEntry& b) { return rank[a.folderId] < rank[b.folderId]; });
}

// A note held in memory between reading it from one set and writing it to another; the entry still
// carries its source's values.
struct CopiedNote {
  NoteIndexEntry entry;
  std::string subject, body;
};

}  // namespace

// Takes the first gap between used ids, else one past the highest: 0, 1, 3 gives 2, and 2, 3 gives
// 4, as ids below the smallest are not considered. An empty list gives 0.
int NewFolderId(const std::vector<NoteFolderEntry>& folders) {
  std::vector<int> ids;
  for (const NoteFolderEntry& f : folders) ids.push_back(f.id);
  if (ids.empty()) return 0;
  std::sort(ids.begin(), ids.end());
  for (std::size_t i = 0; i + 1 < ids.size(); ++i)
    if (ids[i + 1] > ids[i] + 1) return ids[i] + 1;
  return ids.back() + 1;
}

// Moves `n` entries from `from` down by `k`, lowest first, because source and destination may
// overlap: from 3, n 2, k 1 copies 3 to 2, then 4 to 3. The vector keeps its size, so the caller
// cuts off the leftover tail.
bool ShiftFoldersDown(std::vector<NoteFolderEntry>& entries, int from, int n, int k) {
  if (from < 0 || n < 0 || k < 0 || from - k < 0 || from + n > static_cast<int>(entries.size())) return false;
  for (int i = 0; i < n; ++i)
    entries[static_cast<std::size_t>(from - k + i)] = entries[static_cast<std::size_t>(from + i)];
  return true;
}

// Copies from the highest entry down, or an overlapping move would overwrite entries not yet
// copied. The vector must already have room for `k` more, and the vacated slots keep their old
// values until the caller fills them.
bool ShiftFoldersUp(std::vector<NoteFolderEntry>& entries, int from, int n, int k) {
  if (from < 0 || n < 0 || k < 0 || from + n + k > static_cast<int>(entries.size())) return false;
  for (int i = n - 1; i >= 0; --i)
    entries[static_cast<std::size_t>(from + k + i)] = entries[static_cast<std::size_t>(from + i)];
  return true;
}

// Expects the list in ascending id order and ignores the id passed in. With ids 0, 1, 3 the entry
// gets id 2 at index 2, and the answer is 0x00020002: index in the high half, id in the low half.
std::uint32_t InsertFolderById(std::vector<NoteFolderEntry>& entries, NoteFolderEntry entry) {
  entry.id = static_cast<std::int16_t>(NewFolderId(entries));
  int at = 0;
  const int count = static_cast<int>(entries.size());
  while (at < count && entries[static_cast<std::size_t>(at)].id < entry.id) ++at;
  // Makes room for one more entry, without which ShiftFoldersUp would refuse the move.
  entries.emplace_back();
  ShiftFoldersUp(entries, at, count - at, 1);
  entries[static_cast<std::size_t>(at)] = entry;
  return static_cast<std::uint32_t>(at) << 16 | static_cast<std::uint16_t>(entry.id);
}

int DropDeletedFolders(std::vector<NoteFolderEntry>& entries) {
  int count = static_cast<int>(entries.size()), dropped = 0;
  // Goes from back to front, so the entries shifted down have already been examined. For a deleted
  // last entry the shift moves nothing, and lowering `count` is enough.
  for (int i = count - 1; i >= 0; --i) {
    if (!(entries[static_cast<std::size_t>(i)].flags & kFolderDeleted)) continue;
    ShiftFoldersDown(entries, i + 1, count - i - 1, 1);
    --count;
    ++dropped;
  }
  entries.resize(static_cast<std::size_t>(count));
  return dropped;
}

// Works in stages: refusals, reading the other set, space check, folders, notes, sorting. Up to
// the folder stage a failure leaves the open set as it was; a write failure among the notes keeps
// those already copied, and the counts in the result tell how many.
MergeNotesResult MergeNotesFile(NotesBook& book, const std::string& otherName, std::int32_t now,
                                const SubjectOf& subjectOf) {
  MergeNotesResult result;
  NotesSet& set = book.set;
  if (set.readOnly) return result;
  if (set.name.empty()) {
    result.message = kMsgMergeIntoUntitled;
    return result;
  }
  if (IsSameNotesFile(otherName, set.name)) {
    result.message = kMsgMergeIntoItself;
    return result;
  }
  if (!sys::FileExists(MakeNotesFileName(otherName, kExtFolderList))) {
    result.message = kMsgNoSuchFile;
    result.file = otherName;
    return result;
  }
  NotesSet other;
  OpenResult opened = OpenNotesSet(otherName, other, now);
  if (opened.status != OpenStatus::Ok) {
    result.message = opened.status == OpenStatus::Damaged ? kMsgMergeDamaged : opened.message;
    result.file = opened.file.empty() ? otherName : opened.file;
    return result;
  }
  // Every note of the other set is read before anything is written: a note that cannot be read
  // refuses the merge whole.
  std::vector<CopiedNote> copies;
  {
    // The inner block ends the reader's life before any writing begins.
    NoteStreamReader reader(other);
    for (const NoteIndexEntry& e : other.entries) {
      CopiedNote c{e, {}, {}};
      if (!reader.Read(e, c.subject, c.body)) {
        result.message = kMsgMergeDamaged;
        result.file = MakeNotesFileName(otherName, kExtRecords);
        return result;
      }
      copies.push_back(std::move(c));
    }
  }
  const std::string working = MakeNotesFileName(set.name, kExtWorkingRecords);
  // An estimate from above: the other set's files whole, plus one record head for each note.
  std::int64_t need = SizeOf(MakeNotesFileName(otherName, kExtFolderList)) + SizeOf(MakeNotesFileName(otherName, kExtIndex)) +
                      SizeOf(MakeNotesFileName(otherName, kExtRecords)) +
                      static_cast<std::int64_t>(kRecordHeadSize) * static_cast<std::int64_t>(other.entries.size());
  // For a name without a slash find_last_of gives npos, and npos + 1 is 0, so the folder is empty
  // and "." is asked instead. When the free space cannot be told, the merge goes on.
  const std::string folder = working.substr(0, working.find_last_of('/') + 1);
  auto space = sys::FreeDiskSpace(folder.empty() ? "." : folder);
  if (space && static_cast<std::int64_t>(*space) < need) {
    result.message = kMsgMergeNoSpace;
    return result;
  }

  // Remembered as an id because dropping deleted folders shifts the indexes.
  const int currentId = set.folders.empty() ? 0 : set.folders[static_cast<std::size_t>(std::max(book.currentFolder, 0))].id;
  // Folders first: the working folder list names every new folder before any of its notes is
  // written, so that recovery after a crash keeps the notes already copied.
  std::vector<NoteFolderEntry> folders = set.folders;
  DropDeletedFolders(folders);
  std::map<int, int> targetOf;  // other folder id -> open folder id
  for (const NoteFolderEntry& f : other.folders) {
    if (f.flags & kFolderDeleted) continue;
    // The search covers folders added earlier in this loop, so two folders of the other set with
    // the same name end up as one.
    const int found = FindFolderByName(folders, f.name);
    if (found >= 0) {
      targetOf[f.id] = folders[static_cast<std::size_t>(found)].id;
      continue;
    }
    NoteFolderEntry added = f;
    added.id = static_cast<std::int16_t>(NewFolderId(folders));
    added.noteCount = 0;
    added.position = 0;
    folders.push_back(added);
    targetOf[f.id] = added.id;
    ++result.foldersAdded;
  }
  if (folders.size() > static_cast<std::size_t>(kMaxFolders)) {
    result.message = kMsgOutOfMemory;
    return result;
  }
  // The new list is written from a copy, so that a failed write leaves the open set's folders
  // unchanged.
  NotesSet staged = set;
  staged.folders = folders;
  if (result.foldersAdded > 0 && !WriteWorkingFolderList(staged)) {
    result.message = kMsgWriteFailed;
    return result;
  }
  set.folders = std::move(folders);

  std::map<std::uint64_t, std::string> newSubjects;
  // Subjects of merged notes come from memory by identity, which spares reading back the records
  // just written; other notes go to the caller's reader.
  SubjectOf subjects = [&](const NoteIndexEntry& e) {
    auto it = newSubjects.find(e.identity);
    return it != newSubjects.end() ? it->second : subjectOf(e);
  };
  std::set<int> touched;  // ids of the folders that took notes
  for (CopiedNote& c : copies) {
    auto target = targetOf.find(c.entry.folderId);
    if (target == targetOf.end()) continue;  // a folder marked deleted in the other set
    // Built afresh instead of copied, so nothing tied to the other set's files comes along. The
    // note gets its own identity but keeps its creation time, its mark and its kEntryFromPage
    // flag.
    NoteIndexEntry e;
    e.flags = static_cast<std::uint8_t>((c.entry.flags & (kEntryMarked | kEntryFromPage)) | kEntryNew);
    e.folderId = static_cast<std::int16_t>(target->second);
    e.created = c.entry.created;
    e.identity = NewNoteIdentity();
    // WriteNoteRecord works on an entry of the set, so the note stands at the end for the write
    // only. It is then taken out with what the write put into it and appended to its folder's run.
    set.entries.push_back(e);
    if (!WriteNoteRecord(set, set.entries.size() - 1, c.subject, c.body, now)) {
      set.entries.pop_back();
      result.message = kMsgWriteFailed;
      break;
    }
    NoteIndexEntry written = set.entries.back();
    set.entries.pop_back();
    // The modification time is that of the original note, not of the merge.
    written.modified = c.entry.modified;
    newSubjects[written.identity] = NoteStreamText(c.subject).toStdString();
    AppendToFolderRun(set.entries, written);
    touched.insert(written.folderId);
    ++result.notesMerged;
  }
  // Each folder that took notes gets its order back once, by its own flags.
  for (int id : touched) {
    // The test comes before the swap below, so that skipping a folder cannot leave the set without
    // its entries.
    const int fi = FindFolderById(set, id);
    if (fi < 0) continue;
    // A temporary book borrows the entries by swap, without copying them, because the sort works
    // on a book's current folder. The open book's own view stays untouched meanwhile.
    NotesBook run;
    run.set.entries.swap(set.entries);
    run.set.folders = set.folders;
    run.currentFolder = fi;
    RecountNotes(run);
    SortFolderNotes(run, set.folders[static_cast<std::size_t>(fi)].flags, subjects);
    set.entries.swap(run.set.entries);
  }
  RecountFolders(set);
  set.modified = set.modified || result.notesMerged > 0 || result.foldersAdded > 0;
  // If the former current folder was dropped, the first folder becomes current.
  const int current = FindFolderById(set, currentId);
  book.currentFolder = current >= 0 ? current : 0;
  RecountNotes(book);
  book.currentNote = book.rangeStart;
  book.blankPagePending = book.rangeStart == book.rangeEnd;
  result.ok = result.message == 0;
  return result;
}

// Returns false with the book in memory unchanged, since `source` is replaced only after the last
// step that can fail. On success the book holds the untitled copy and stands on its current
// folder's first note.
bool MakeNotebookFromNotes(NotesBook& book, const CopyChoice& choice, std::int32_t now) {
  NotesSet& source = book.set;
  std::vector<int> chosen;
  // Adds the positions of one folder's notes that `take` accepts, in index order; a folder index
  // outside the list adds nothing.
  auto rangeOf = [&](int folderIndex, auto&& take) {
    if (folderIndex < 0 || folderIndex >= static_cast<int>(source.folders.size())) return;
    const int id = source.folders[static_cast<std::size_t>(folderIndex)].id;
    for (std::size_t i = 0; i < source.entries.size(); ++i)
      if (source.entries[i].folderId == id && take(i)) chosen.push_back(static_cast<int>(i));
  };
  NoteStreamReader reader(source);
  switch (choice.kind) {
    case CopyKind::AllOfFolders:
      for (int f : choice.folders) rangeOf(f, [](std::size_t) { return true; });
      break;
    case CopyKind::MarkedOfFolders:
      for (int f : choice.folders) rangeOf(f, [&](std::size_t i) { return (source.entries[i].flags & kEntryMarked) != 0; });
      break;
    case CopyKind::Selected:
    case CopyKind::Found:
      for (int p : choice.positions)
        if (p >= 0 && p < static_cast<int>(source.entries.size())) chosen.push_back(p);
      break;
    case CopyKind::Matching: {
      // The folders' notes are tested in one pass over the records.
      for (int f : choice.folders) rangeOf(f, [](std::size_t) { return true; });
      std::vector<const NoteIndexEntry*> notes;
      for (int i : chosen) notes.push_back(&source.entries[static_cast<std::size_t>(i)]);
      // The answers run parallel to `notes`, and so to `chosen`, which is why the same `k` serves
      // both below.
      const std::vector<char> matched = TestNotes(source, notes, choice.criteria);
      std::vector<int> found;
      for (std::size_t k = 0; k < chosen.size(); ++k)
        if (matched[k]) found.push_back(chosen[k]);
      chosen = std::move(found);
      break;
    }
  }
  std::vector<CopiedNote> copies;
  for (int p : chosen) {
    CopiedNote c{source.entries[static_cast<std::size_t>(p)], {}, {}};
    if (!reader.Read(c.entry, c.subject, c.body)) return false;
    copies.push_back(std::move(c));
  }

  // The copies go into a working records file of a scratch name beside the untitled set's; it
  // takes the untitled file's place only when whole. When the notebook copied from is the
  // untitled one, its records stay readable until then.
  NotesSet target;
  target.folders = source.folders;
  const std::string untitledWorking = MakeNotesFileName("", kExtWorkingRecords);
  sys::CreateFolderTree(NotesDataFolder());
  const std::string scratch = sys::MakeTempName(NotesDataFolder(), "hvc");
  if (scratch.empty()) return false;
  // The set is named after the scratch file for now, so that WriteNoteRecord writes beside the
  // untitled set's records and not into them.
  target.name = scratch + NotesString(kExtFolderList);
  const std::string scratchWorking = MakeNotesFileName(target.name, kExtWorkingRecords);
  auto discard = [&] {
    sys::DeleteFilePath(scratchWorking);
    sys::DeleteFilePath(scratch);
  };
  for (CopiedNote& c : copies) {
    NoteIndexEntry e = c.entry;
    e.identity = NewNoteIdentity();
    // Only the mark and kEntryFromPage are carried over; other flags describe the entry's state in
    // the source.
    e.flags = static_cast<std::uint8_t>((e.flags & (kEntryMarked | kEntryFromPage)) | kEntryNew);
    target.entries.push_back(e);
    if (!WriteNoteRecord(target, target.entries.size() - 1, c.subject, c.body, now)) {
      discard();
      return false;
    }
    target.entries.back().modified = c.entry.modified;
  }
  // The chosen notes may arrive in any folder order, while the index needs each folder's notes in
  // one run.
  GroupByFolder(target.entries);
  // The untitled set's working folder list names the copies' folders before they arrive.
  NotesSet untitledFolders;
  // The set's name is left empty, which makes this the untitled set's list.
  untitledFolders.folders = target.folders;
  if (!WriteWorkingFolderList(untitledFolders)) {
    discard();
    return false;
  }
  // The records are synced and closed before the move, so that the untitled name does not take
  // over data still waiting to be written.
  sys::File touch;
  if (!touch.Open(scratchWorking, sys::OpenMode::Append) || !touch.Sync() || !touch.Close() ||
      !sys::MovePath(scratchWorking, untitledWorking)) {
    discard();
    return false;
  }
  sys::DeleteFilePath(scratch);
  // Kept because `source` is overwritten below, and its name is needed to delete its working
  // files.
  const std::string closed = source.name;
  target.name.clear();
  for (NoteFolderEntry& f : target.folders) f.position = 0;
  RecountFolders(target);
  target.modified = true;
  // The set copied from is closed: its own working files go, unless it was the untitled one,
  // whose working records the copies have just replaced.
  if (!closed.empty()) DeleteWorkingFiles(closed);
  // Has to be read before `source` is replaced; the copies keep their folder ids, so the id can be
  // looked up in the new set.
  const int currentId = source.folders.empty() ? 0 : source.folders[static_cast<std::size_t>(std::max(book.currentFolder, 0))].id;
  source = std::move(target);
  const int current = FindFolderById(source, currentId);
  book.currentFolder = current >= 0 ? current : 0;
  RecountNotes(book);
  book.currentNote = book.rangeStart;
  book.blankPagePending = book.rangeStart == book.rangeEnd;
  return true;
}

}  // namespace notes
