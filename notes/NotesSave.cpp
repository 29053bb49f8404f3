#include "notes/NotesSave.h"

#include "notes/NotesFileName.h"
#include "notes/NotesStrings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"

#include <algorithm>

namespace notes {

namespace {

// Records files smaller than this are never worth rewriting.
constexpr std::int64_t kCompactFrom = 64 * 1024;

std::int64_t SizeOf(const std::string& path) {
  auto info = sys::GetPathInfo(path);
  return info && !info->isFolder ? static_cast<std::int64_t>(info->size) : 0;
}

// Reduces the flags of a saved entry to the marks.
void Rebase(NoteIndexEntry& e, std::int64_t offset) {
  e.offset = e.StreamBytes() > 0 || e.offset != kNoRecord ? static_cast<std::int32_t>(offset) : kNoRecord;
  e.flags &= kEntryMarked | kEntryFromPage;
}

// Appends the streams of every note whose record is in the working file to the records file;
// `entries` gets their new offsets. The file is cut back to its old length on failure.
bool AppendChangedStreams(const NotesSet& set, std::vector<NoteIndexEntry>& entries) {
  const std::string path = MakeNotesFileName(set.name, kExtRecords);
  sys::File out;
  if (!out.Open(path, sys::OpenMode::Append)) return false;
  const std::int64_t start = out.Size();
  std::int64_t at = start;
  bool ok = true;
  for (NoteIndexEntry& e : entries) {
    if (!(e.flags & kEntryInWorkingFile)) {
      e.flags &= kEntryMarked | kEntryFromPage;
      continue;
    }
    std::string subject, body;
    if (!ReadNoteStreams(set, e, subject, body) || !out.WriteAll(subject) || !out.WriteAll(body)) {
      ok = false;
      break;
    }
    if (at > 0x7FFFFFFF - e.StreamBytes()) {
      ok = false;
      break;
    }
    Rebase(e, at);
    at += e.StreamBytes();
  }
  ok = ok && out.Sync();
  if (!ok) out.Truncate(start);
  return out.Close() && ok;
}

// Writes every note's streams, in index order, into a new records file.
bool WriteAllStreams(const NotesSet& set, sys::AtomicWriter& out, std::vector<NoteIndexEntry>& entries) {
  if (!out.IsOpen()) return false;
  std::int64_t at = 0;
  for (NoteIndexEntry& e : entries) {
    std::string subject, body;
    if (!ReadNoteStreams(set, e, subject, body)) return false;
    if (!out.Write(subject) || !out.Write(body)) return false;
    if (at > 0x7FFFFFFF - e.StreamBytes()) return false;
    Rebase(e, at);
    at += e.StreamBytes();
  }
  return true;
}

// Save As: the three new files are written whole beside their targets before anything of the
// target set changes. The target's working files, left by an earlier run, belong to the notes
// being replaced: they go first, or a crash before the end would recover them into the new set.
// Its index goes next, so that until the new one is in place the target reads as damaged,
// never as the new records under its old index.
bool WriteAnotherSet(const NotesSet& set, const std::string& target, std::vector<NoteIndexEntry>& entries) {
  const std::string indexName = MakeNotesFileName(target, kExtIndex);
  sys::AtomicWriter records(MakeNotesFileName(target, kExtRecords));
  if (!WriteAllStreams(set, records, entries)) return false;
  sys::AtomicWriter folders(MakeNotesFileName(target, kExtFolderList));
  sys::AtomicWriter index(indexName);
  if (!folders.Write(EncodeFolderList(set.folders)) || !index.Write(EncodeIndex(entries))) return false;
  if (!DeleteWorkingFiles(target).empty()) return false;
  std::string oldIndex;
  const bool hadIndex = sys::ReadWholeFile(indexName, oldIndex);
  if (!sys::DeleteFilePath(indexName) && sys::PathExists(indexName)) return false;
  if (!records.Commit()) {
    // Nothing of the target was replaced yet: its notes are read through their index again.
    if (hadIndex) sys::ReplaceFileAtomically(indexName, oldIndex);
    return false;
  }
  return folders.Commit() && index.Commit();
}

void EmptyWorkingRecords(const std::string& name) {
  sys::File f;
  if (f.Open(MakeNotesFileName(name, kExtWorkingRecords), sys::OpenMode::ReadWrite)) {
    f.Truncate(0);
    f.Sync();
  }
}

}  // namespace

std::int64_t DeadRecordBytes(const NotesSet& set) {
  std::int64_t used = 0;
  for (const NoteIndexEntry& e : set.entries)
    if (!(e.flags & kEntryInWorkingFile)) used += e.StreamBytes();
  return std::max<std::int64_t>(0, SizeOf(MakeNotesFileName(set.name, kExtRecords)) - used);
}

SaveResult SaveNotesFile(NotesSet& set, const std::string& name, const std::function<void(const std::string&)>& inPlace) {
  SaveResult result;
  const bool own = IsSameNotesFile(name, set.name);
  if (own && set.readOnly) {
    result.message = kMsgReadOnlySaveOwnName;
    return result;
  }
  if (name.size() > kMaxNotesPathBytes) {
    result.message = kMsgNotesPathTooLong;
    return result;
  }
  const std::string target = own ? set.name : name;
  // The working records are replaced or removed below: a sync still running ends first.
  if (!FinishWorkingSync(set)) {
    result.message = kMsgWriteFailed;
    return result;
  }
  RecountFolders(set);
  // Under its own name the records file is rewritten only when most of it is dead, and only
  // once every note's record is also in the working records, which recovery reads.
  const std::int64_t recordsSize = SizeOf(MakeNotesFileName(set.name, kExtRecords));
  const bool compact = own && recordsSize >= kCompactFrom && DeadRecordBytes(set) > recordsSize / 2;
  if (compact) {
    // Until the new records file and its index are both in place, the saved index points every
    // note into the working records: the set on disk reads whole at every moment, and an open
    // after a crash finishes the save.
    if (!MoveAllRecordsToWorkingFile(set) ||
        !sys::ReplaceFileAtomically(MakeNotesFileName(target, kExtIndex), EncodeIndex(set.entries))) {
      result.message = kMsgWriteFailed;
      return result;
    }
    set.savedOnWorking = true;
  }
  std::vector<NoteIndexEntry> entries = set.entries;
  bool written = false;
  if (own) {
    sys::AtomicWriter whole;
    written = compact ? whole.Open(MakeNotesFileName(target, kExtRecords)) && WriteAllStreams(set, whole, entries) && whole.Commit()
                      : AppendChangedStreams(set, entries);
    // The index before the folder list: a crash between them leaves the old folder list, whose
    // changes the working folder list still holds. The other way round the old index could
    // name a folder that the new list no longer has.
    written = written && sys::ReplaceFileAtomically(MakeNotesFileName(target, kExtIndex), EncodeIndex(entries)) &&
              sys::ReplaceFileAtomically(MakeNotesFileName(target, kExtFolderList), EncodeFolderList(set.folders));
  } else {
    written = WriteAnotherSet(set, target, entries);
  }
  if (!written) {
    result.message = kMsgWriteFailed;
    return result;
  }
  // All three files are in place: the working records are no longer needed.
  if (own) {
    set.savedOnWorking = false;
    EmptyWorkingRecords(target);
    // The saved folder list holds everything the working one did.
    sys::DeleteFilePath(MakeNotesFileName(target, kExtWorkingFolderList));
  } else {
    if (inPlace) inPlace(target);
    // The open set's unsaved work is in the new set now. A read-only set never had its working
    // files recovered: they stay for the next time it opens writable; so do those that its saved
    // index still points into.
    if (!set.readOnly && !set.savedOnWorking) DeleteWorkingFiles(set.name);
    set.savedOnWorking = false;
    set.name = target;
    set.readOnly = false;
  }
  set.entries = std::move(entries);
  set.workingEnd = 0;
  set.modified = false;
  result.ok = true;
  return result;
}

}  // namespace notes
