#include "notes/NotesSet.h"

#include "notes/NotesFileName.h"
#include "notes/NotesSave.h"
#include "notes/NotesStrings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <set>
#include <unordered_map>

namespace notes {

struct WorkingSync {
  std::future<bool> synced;
  std::vector<std::int64_t> superseded;  // marked once the sync has succeeded
};

namespace {

constexpr std::size_t kMaxFolderListBytes = 2 + kMaxFolders * kFolderEntrySize;
constexpr std::size_t kMaxIndexBytes = kIndexHeadSize + static_cast<std::size_t>(kMaxNotes) * kIndexEntrySize;

std::int64_t FileSize(const std::string& path) {
  auto info = sys::GetPathInfo(path);
  return info && !info->isFolder ? static_cast<std::int64_t>(info->size) : -1;
}

enum class Read { Missing, Ok, Damaged };

// A folder list: its size matches its count, names are terminated, ids are unique.
Read ReadFolderListFile(const std::string& path, std::vector<NoteFolderEntry>& folders) {
  if (!sys::FileExists(path)) return Read::Missing;
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, kMaxFolderListBytes)) return Read::Damaged;
  if (bytes.size() < 2) return Read::Damaged;
  const std::size_t n = sys::LoadU16(bytes.data());
  if (bytes.size() != 2 + n * kFolderEntrySize || n > static_cast<std::size_t>(kMaxFolders)) return Read::Damaged;
  std::vector<NoteFolderEntry> read(n);
  std::set<int> ids;
  for (std::size_t i = 0; i < n; ++i) {
    if (!DecodeFolderEntry(bytes.data() + 2 + i * kFolderEntrySize, read[i])) return Read::Damaged;
    if (!ids.insert(read[i].id).second) return Read::Damaged;
  }
  if (read.empty()) read.push_back(DefaultFolder());
  folders = std::move(read);
  return Read::Ok;
}

bool TagMatches(const char* bytes) {
  std::string tag(bytes, strnlen(bytes, kIndexTagSize));
  std::string want = NotesString(kStrIndexTag);
  if (tag.size() != want.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tag[i])) != std::tolower(static_cast<unsigned char>(want[i]))) return false;
  return true;
}

// The index: tagged, its size matches its count, every saved record lies inside the records file.
Read ReadIndexFile(const std::string& path, std::vector<NoteIndexEntry>& entries,
                   std::int32_t now, bool& modified) {
  if (!sys::FileExists(path)) return Read::Missing;
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, kMaxIndexBytes)) return Read::Damaged;
  if (bytes.empty()) return Read::Missing;  // created, never written (damage when records exist)
  if (bytes.size() < kIndexHeadSize || !TagMatches(bytes.data())) return Read::Damaged;
  const std::uint32_t n = sys::LoadU32(bytes.data() + kIndexTagSize);
  if (n > static_cast<std::uint32_t>(kMaxNotes) || bytes.size() != kIndexHeadSize + n * kIndexEntrySize) return Read::Damaged;
  std::vector<NoteIndexEntry> read(n);
  std::set<std::uint64_t> identities;
  for (std::uint32_t i = 0; i < n; ++i) {
    NoteIndexEntry e = DecodeIndexEntry(bytes.data() + kIndexHeadSize + i * kIndexEntrySize);
    // No writer stores a negative length: one here would have the body read from where the
    // subject starts.
    if (e.subjectLength < 0 || e.bodyLength < 0) return Read::Damaged;
    // A saved index points into the records file, except the one that a save rewriting the
    // records file puts in place meanwhile: it points every note into the working records.
    e.flags &= static_cast<std::uint8_t>(~kEntryDeleted);
    // Whether the record lies inside the records file is checked after recovery, which may have
    // replaced it (a save cut short between the records file and the index).
    if (e.offset == kNoRecord ? e.StreamBytes() != 0 : e.offset < 0) return Read::Damaged;
    if (e.modified == 0) {
      e.modified = now;
      modified = true;
    }
    // Sets written before identities: the creation time, made unique.
    if (e.identity == 0) e.identity = static_cast<std::uint32_t>(e.created);
    while (e.identity == 0 || identities.count(e.identity)) e.identity += std::uint64_t{1} << 32;
    identities.insert(e.identity);
    read[i] = e;
  }
  entries = std::move(read);
  return Read::Ok;
}

// Every note of the saved index lies in a folder that the saved folder list or the working one
// lists: a save cut short after the index leaves a new folder in the working list only, and the
// notes of a deleted folder leave with their deletion records.
bool SavedNotesHaveFolders(const NotesSet& set, const std::vector<NoteFolderEntry>* working) {
  std::set<int> listed;
  for (const NoteFolderEntry& f : set.folders) listed.insert(f.id);
  if (working)
    for (const NoteFolderEntry& f : *working) listed.insert(f.id);
  return std::all_of(set.entries.begin(), set.entries.end(),
                     [&](const NoteIndexEntry& e) { return listed.count(e.folderId) != 0; });
}

// Each folder's notes stand together, and only listed folders have notes.
bool IndexFitsFolders(const NotesSet& set) {
  std::set<int> seen;
  int previous = -1;
  bool first = true;
  for (const NoteIndexEntry& e : set.entries) {
    if (FindFolderById(set, e.folderId) < 0) return false;
    if (first || e.folderId != previous) {
      if (!seen.insert(e.folderId).second) return false;
      previous = e.folderId;
      first = false;
    }
  }
  return true;
}

// Every note the index points into the working records has a live record there.
bool WorkingEntriesHaveRecords(const NotesSet& set, const WorkingScan& scan) {
  std::set<std::int64_t> live;
  for (const WorkingRecord& r : scan.records)
    if (r.status == kRecordLive && !(r.entry.flags & kEntryDeleted)) live.insert(r.position);
  return std::all_of(set.entries.begin(), set.entries.end(), [&](const NoteIndexEntry& e) {
    return !(e.flags & kEntryInWorkingFile) || live.count(e.offset) != 0;
  });
}

// Every saved record lies inside the records file.
bool RecordsInside(const NotesSet& set, std::int64_t recordsSize) {
  for (const NoteIndexEntry& e : set.entries) {
    if ((e.flags & kEntryInWorkingFile) || e.offset == kNoRecord) continue;
    if (e.offset + e.StreamBytes() > std::max<std::int64_t>(recordsSize, 0)) return false;
  }
  return true;
}

// The end of the run of `folderId`, or the end of the index when the folder has no notes.
std::size_t RunEnd(const std::vector<NoteIndexEntry>& entries, int folderId) {
  std::size_t i = 0;
  while (i < entries.size() && entries[i].folderId != folderId) ++i;
  if (i == entries.size()) return i;
  while (i < entries.size() && entries[i].folderId == folderId) ++i;
  return i;
}

bool WriteAt(sys::File& f, std::int64_t position, const void* data, std::size_t bytes) {
  return f.Seek(position) == position && f.Write(data, bytes) == static_cast<std::int64_t>(bytes);
}

// Appends one working record; the entry copy is written last, so that a record cut short
// never passes for a whole one. `entry` gets the record's position and lengths.
bool AppendWorkingRecord(NotesSet& set, NoteIndexEntry& entry, std::string_view subject, std::string_view body) {
  // Records reach the disk in the order they were written.
  if (!FinishWorkingSync(set)) return false;
  const std::string path = MakeNotesFileName(set.name, kExtWorkingRecords);
  if (set.workingEnd < 0) set.workingEnd = ScanWorkingFile(path).end;
  sys::File f;
  if (!f.Open(path, sys::OpenMode::Append) && !f.Open(path, sys::OpenMode::CreateNew)) return false;
  f.Close();
  if (!f.Open(path, sys::OpenMode::ReadWrite)) return false;
  const std::int64_t at = set.workingEnd;
  if (f.Size() > at && !f.Truncate(at)) return false;
  entry.offset = static_cast<std::int32_t>(at);
  entry.flags |= kEntryInWorkingFile;
  entry.subjectLength = static_cast<std::int32_t>(subject.size());
  entry.bodyLength = static_cast<std::int32_t>(body.size());
  std::string record(kRecordHeadSize, '\0');
  record += subject;
  record += body;
  if (!WriteAt(f, at, record.data(), record.size())) return false;
  char copy[kIndexEntrySize];
  EncodeIndexEntry(entry, copy);
  if (!WriteAt(f, at + 1, copy, sizeof copy)) return false;
  if (set.deferSync) {
    if (!f.Close()) return false;
    auto sync = std::make_shared<WorkingSync>();
    sync->synced = std::async(std::launch::async, [path] {
      sys::File g;
      return g.Open(path, sys::OpenMode::Read) && g.Sync() && g.Close();
    });
    set.pendingSync = std::move(sync);
    set.workingEnd = at + static_cast<std::int64_t>(record.size());
    return true;
  }
  if (!f.Sync()) return false;
  set.workingEnd = at + static_cast<std::int64_t>(record.size());
  return f.Close();
}

void MarkSuperseded(const NotesSet& set, std::int64_t position) {
  sys::File f;
  if (!f.Open(MakeNotesFileName(set.name, kExtWorkingRecords), sys::OpenMode::ReadWrite)) return;
  const char status = static_cast<char>(kRecordSuperseded);
  WriteAt(f, position, &status, 1);
}

void Supersede(NotesSet& set, std::int64_t position) {
  if (set.pendingSync) set.pendingSync->superseded.push_back(position);
  else MarkSuperseded(set, position);
}

bool ValidNoteStreams(const NoteIndexEntry& e) {
  return e.subjectLength >= 0 && e.bodyLength >= 0 && e.subjectLength <= (1 << 30) && e.bodyLength <= (1 << 30);
}

bool RecoverWorkingRecords(NotesSet& set, const WorkingScan& scan, const std::vector<NoteFolderEntry>* workingFolders);

}  // namespace

bool FinishWorkingSync(NotesSet& set) {
  if (!set.pendingSync) return true;
  std::shared_ptr<WorkingSync> sync = std::move(set.pendingSync);
  set.pendingSync.reset();
  if (!sync->synced.get()) return false;
  for (std::int64_t position : sync->superseded) MarkSuperseded(set, position);
  return true;
}

NotesSet NewNotesSet() {
  NotesSet set;
  set.folders.push_back(DefaultFolder());
  return set;
}

int FindFolderById(const NotesSet& set, int id) {
  for (std::size_t i = 0; i < set.folders.size(); ++i)
    if (set.folders[i].id == id) return static_cast<int>(i);
  return -1;
}

void RecountFolders(NotesSet& set) {
  std::unordered_map<int, int> counts;
  for (const NoteIndexEntry& e : set.entries) ++counts[e.folderId];
  for (NoteFolderEntry& f : set.folders) f.noteCount = static_cast<std::int16_t>(std::min(counts[f.id], 32767));
}

OpenResult OpenNotesSet(const std::string& name, NotesSet& set, std::int32_t now) {
  OpenResult result;
  if (!name.empty() && !HasNotesExtension(name)) {
    result.status = OpenStatus::Refused;
    result.message = kMsgCannotOpenNotes;
    result.file = name;
    return result;
  }
  if (name.size() > kMaxNotesPathBytes) {
    result.status = OpenStatus::PathTooLong;
    result.message = kMsgNotesPathTooLong;
    result.file = name;
    return result;
  }
  NotesSet scratch = NewNotesSet();
  scratch.name = name;
  auto damaged = [&](const std::string& file) {
    if (result.status == OpenStatus::Damaged) return;
    result.status = OpenStatus::Damaged;
    result.message = kMsgNotesDamaged;
    result.file = file;
    scratch.readOnly = true;
  };

  const std::string folderList = MakeNotesFileName(name, kExtFolderList);
  const std::string index = MakeNotesFileName(name, kExtIndex);
  const std::string records = MakeNotesFileName(name, kExtRecords);
  const std::string workingList = MakeNotesFileName(name, kExtWorkingFolderList);
  const std::string workingRecords = MakeNotesFileName(name, kExtWorkingRecords);
  for (const std::string& f : {folderList, index, records, workingList}) sys::RemoveStaleTemporaries(f);
  for (const std::string& f : {folderList, index, records})
    if (sys::FileExists(f) && sys::IsReadOnly(f)) scratch.readOnly = true;

  if (ReadFolderListFile(folderList, scratch.folders) == Read::Damaged) damaged(folderList);
  const Read indexRead = ReadIndexFile(index, scratch.entries, now, scratch.modified);
  // Without an index nothing tells which streams of the records file are notes: a save would
  // drop them all.
  if (indexRead == Read::Damaged || (indexRead == Read::Missing && FileSize(records) > 0)) {
    scratch.entries.clear();
    damaged(index);
  }
  std::vector<NoteFolderEntry> workingFolders;
  const Read workingListRead = ReadFolderListFile(workingList, workingFolders);
  if (workingListRead == Read::Damaged) damaged(workingList);
  const std::vector<NoteFolderEntry>* listed = workingListRead == Read::Ok ? &workingFolders : nullptr;
  if (!SavedNotesHaveFolders(scratch, listed)) {
    scratch.entries.clear();
    damaged(index);
  }
  const bool savedOnWorking = std::any_of(scratch.entries.begin(), scratch.entries.end(),
                                         [](const NoteIndexEntry& e) { return (e.flags & kEntryInWorkingFile) != 0; });
  const WorkingScan scan = ScanWorkingFile(workingRecords);
  if (!scratch.readOnly) {
    if (scan.status == WorkingScan::Status::Damaged) {
      // Kept whole for the user before anything is read past; without a copy the file stays
      // as it is and the set opens read-only.
      const std::string copy = sys::CopyBeside(workingRecords, "damaged");
      if (copy.empty()) {
        damaged(workingRecords);
      } else {
        result.workingMessage = scan.records.empty() ? kMsgWorkingRecordsUnreadable : kMsgWorkingRecordsPartlyDamaged;
        result.workingCopy = copy;
      }
    }
    if (!scratch.readOnly) result.recovered = RecoverWorkingRecords(scratch, scan, listed);
  }
  if (!IndexFitsFolders(scratch) || !RecordsInside(scratch, FileSize(records)) || !WorkingEntriesHaveRecords(scratch, scan)) {
    damaged(index);
    scratch.entries.clear();
  }
  RecountFolders(scratch);
  if (savedOnWorking && result.status == OpenStatus::Ok) {
    // A save that rewrote the records file was cut short: the notes are whole through the
    // working records, and the save is finished now. Until it is, those records must stay.
    scratch.savedOnWorking = true;
    if (!scratch.readOnly) SaveNotesFile(scratch, name);
  }
  set = std::move(scratch);
  return result;
}

struct NoteStreamReader::Files {
  sys::File file[2];  // records, working records
  std::int64_t size[2] = {-1, -1};
  bool tried[2] = {false, false};
  // The bytes ReadAhead read: from `aheadStart` of file `aheadFile`, `aheadBytes` long.
  std::string ahead;
  int aheadFile = -1;
  std::int64_t aheadStart = 0;
  std::int64_t aheadBytes = 0;
};

NoteStreamReader::NoteStreamReader(const NotesSet& set) : set_(set), files_(std::make_unique<Files>()) {}
NoteStreamReader::~NoteStreamReader() = default;

namespace {

int RecordFile(const NoteIndexEntry& entry) { return (entry.flags & kEntryInWorkingFile) ? 1 : 0; }

// Where the note's streams start in its file.
std::int64_t StreamsStart(const NoteIndexEntry& entry) {
  return entry.offset + (RecordFile(entry) ? static_cast<std::int64_t>(kRecordHeadSize) : 0);
}

}  // namespace

sys::File* NoteStreamReader::OpenFile(int working) {
  sys::File& f = files_->file[working];
  if (!files_->tried[working]) {
    files_->tried[working] = true;
    if (f.Open(MakeNotesFileName(set_.name, working ? kExtWorkingRecords : kExtRecords), sys::OpenMode::Read))
      files_->size[working] = f.Size();
  }
  return f.IsOpen() ? &f : nullptr;
}

bool NoteStreamReader::Read(const NoteIndexEntry& entry, std::string& subject, std::string& body) {
  body.clear();
  if (!ReadFrom(entry, subject)) return false;
  if (entry.offset == kNoRecord) return true;
  body.resize(static_cast<std::size_t>(entry.bodyLength));
  return files_->file[(entry.flags & kEntryInWorkingFile) ? 1 : 0].ReadExact(body.data(), body.size());
}

bool NoteStreamReader::ReadSubject(const NoteIndexEntry& entry, std::string& subject) {
  return ReadFrom(entry, subject);
}

sys::File* NoteStreamReader::SeekRecord(const NoteIndexEntry& entry) {
  const int working = RecordFile(entry);
  sys::File* f = OpenFile(working);
  if (!f) return nullptr;
  const std::int64_t start = StreamsStart(entry);
  // The whole record must lie in the file, even when only its subject is read.
  if (start + entry.StreamBytes() > files_->size[working] || f->Seek(start) != start) return nullptr;
  return f;
}

bool NoteStreamReader::ReadFrom(const NoteIndexEntry& entry, std::string& subject) {
  subject.clear();
  if (entry.offset == kNoRecord) return true;
  if (entry.offset < 0 || !ValidNoteStreams(entry)) return false;
  sys::File* f = SeekRecord(entry);
  if (!f) return false;
  subject.resize(static_cast<std::size_t>(entry.subjectLength));
  return f->ReadExact(subject.data(), subject.size());
}

bool NoteStreamReader::ReadInto(const NoteIndexEntry& entry, std::string& buffer, std::string_view& subject,
                                std::string_view& body) {
  subject = body = {};
  if (entry.offset == kNoRecord) return true;
  if (entry.offset < 0 || !ValidNoteStreams(entry)) return false;
  const auto bytes = static_cast<std::size_t>(entry.StreamBytes());
  const auto subjectBytes = static_cast<std::size_t>(entry.subjectLength);
  const char* streams = nullptr;
  const Files& f = *files_;
  const std::int64_t start = StreamsStart(entry);
  if (RecordFile(entry) == f.aheadFile && start >= f.aheadStart &&
      start + entry.StreamBytes() <= f.aheadStart + f.aheadBytes) {
    streams = f.ahead.data() + (start - f.aheadStart);
  } else {
    sys::File* file = SeekRecord(entry);
    if (!file) return false;
    if (buffer.size() < bytes) buffer.resize(bytes);
    if (!file->ReadExact(buffer.data(), bytes)) return false;
    streams = buffer.data();
  }
  subject = std::string_view(streams, subjectBytes);
  body = std::string_view(streams + subjectBytes, bytes - subjectBytes);
  return true;
}

void NoteStreamReader::ReadAhead(const NoteIndexEntry& first, const NoteIndexEntry& last, std::size_t maxBytes) {
  Files& f = *files_;
  f.aheadFile = -1;
  f.aheadBytes = 0;
  const int working = RecordFile(first);
  if (first.offset < 0 || last.offset < 0 || RecordFile(last) != working || !ValidNoteStreams(last)) return;
  const std::int64_t start = StreamsStart(first);
  const std::int64_t end = StreamsStart(last) + last.StreamBytes();
  if (end <= start || end - start > static_cast<std::int64_t>(maxBytes)) return;
  sys::File* file = OpenFile(working);
  if (!file || end > f.size[working] || file->Seek(start) != start) return;
  const auto bytes = static_cast<std::size_t>(end - start);
  if (f.ahead.size() < bytes) f.ahead.resize(bytes);
  if (!file->ReadExact(f.ahead.data(), bytes)) return;
  f.aheadFile = working;
  f.aheadStart = start;
  f.aheadBytes = end - start;
}

bool ReadNoteStreams(const NotesSet& set, const NoteIndexEntry& entry, std::string& subject, std::string& body) {
  return NoteStreamReader(set).Read(entry, subject, body);
}

bool WriteNoteRecord(NotesSet& set, std::size_t position, std::string_view subject, std::string_view body,
                     std::int32_t now) {
  if (set.readOnly || position >= set.entries.size()) return false;
  NoteIndexEntry entry = set.entries[position];
  const std::int64_t old = (entry.flags & kEntryInWorkingFile) ? entry.offset : -1;
  if (entry.identity == 0) entry.identity = NewNoteIdentity();
  if (!AppendWorkingRecord(set, entry, subject, body)) return false;
  if (old >= 0) Supersede(set, old);
  entry.modified = now;
  set.entries[position] = entry;
  set.modified = true;
  return true;
}

bool RewriteNoteRecord(NotesSet& set, std::size_t position, std::int32_t now) {
  if (position >= set.entries.size()) return false;
  std::string subject, body;
  if (!ReadNoteStreams(set, set.entries[position], subject, body)) return false;
  const std::int32_t modified = set.entries[position].modified;
  if (!WriteNoteRecord(set, position, subject, body, now)) return false;
  set.entries[position].modified = modified;  // the note itself did not change
  (void)now;
  return true;
}

bool DeleteNoteRecord(NotesSet& set, std::size_t position) {
  if (set.readOnly || position >= set.entries.size()) return false;
  NoteIndexEntry tombstone = set.entries[position];
  const std::int64_t old = (tombstone.flags & kEntryInWorkingFile) ? tombstone.offset : -1;
  tombstone.flags = kEntryDeleted;
  if (!AppendWorkingRecord(set, tombstone, {}, {})) return false;
  if (old >= 0) Supersede(set, old);
  set.entries.erase(set.entries.begin() + static_cast<std::ptrdiff_t>(position));
  set.modified = true;
  return true;
}

bool CopyNoteRecord(NotesSet& set, std::size_t position, std::size_t insertAt, std::int16_t folderId,
                    std::int32_t now) {
  if (set.readOnly || position >= set.entries.size() || insertAt > set.entries.size()) return false;
  std::string subject, body;
  if (!ReadNoteStreams(set, set.entries[position], subject, body)) return false;
  NoteIndexEntry copy = set.entries[position];
  copy.identity = NewNoteIdentity();
  copy.folderId = folderId;
  copy.flags = static_cast<std::uint8_t>((copy.flags & (kEntryMarked | kEntryFromPage)) | kEntryNew);
  if (!AppendWorkingRecord(set, copy, subject, body)) return false;
  copy.modified = now;
  set.entries.insert(set.entries.begin() + static_cast<std::ptrdiff_t>(insertAt), copy);
  set.modified = true;
  return true;
}

bool MoveAllRecordsToWorkingFile(NotesSet& set) {
  if (set.readOnly || !FinishWorkingSync(set)) return false;
  const std::string path = MakeNotesFileName(set.name, kExtWorkingRecords);
  if (set.workingEnd < 0) set.workingEnd = ScanWorkingFile(path).end;
  sys::File f;
  if (!f.Open(path, sys::OpenMode::Append)) return false;
  f.Close();
  if (!f.Open(path, sys::OpenMode::ReadWrite) || (f.Size() > set.workingEnd && !f.Truncate(set.workingEnd))) return false;
  std::vector<NoteIndexEntry> entries = set.entries;
  std::vector<std::size_t> moved;
  std::int64_t at = set.workingEnd;
  // The records first, their entry copies after them all: a cut leaves no record whole that
  // was not written whole.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    NoteIndexEntry& e = entries[i];
    if ((e.flags & kEntryInWorkingFile) || e.offset == kNoRecord) continue;
    std::string subject, body;
    if (!ReadNoteStreams(set, e, subject, body)) return false;
    if (at > 0x7FFFFFFF - static_cast<std::int64_t>(kRecordHeadSize + subject.size() + body.size())) return false;
    std::string record(kRecordHeadSize, '\0');
    record += subject;
    record += body;
    if (!WriteAt(f, at, record.data(), record.size())) return false;
    e.offset = static_cast<std::int32_t>(at);
    e.flags |= kEntryInWorkingFile;
    moved.push_back(i);
    at += static_cast<std::int64_t>(record.size());
  }
  for (std::size_t i : moved) {
    char copy[kIndexEntrySize];
    EncodeIndexEntry(entries[i], copy);
    if (!WriteAt(f, entries[i].offset + 1, copy, sizeof copy)) return false;
  }
  if (!f.Sync() || !f.Close()) return false;
  set.workingEnd = at;
  set.entries = std::move(entries);
  return true;
}

bool WriteWorkingFolderList(const NotesSet& set) {
  if (set.readOnly) return false;
  return sys::ReplaceFileAtomically(MakeNotesFileName(set.name, kExtWorkingFolderList), EncodeFolderList(set.folders));
}

std::string DeleteWorkingFiles(const std::string& name) {
  for (unsigned ext : {kExtWorkingRecords, kExtWorkingFolderList}) {
    const std::string path = MakeNotesFileName(name, ext);
    if (!sys::DeleteFilePath(path) && sys::PathExists(path)) return path;
  }
  return {};
}

namespace {

// A record head at `at` of a file of `size` bytes: a known status, an entry copy that names its
// own place and the working file, and streams that lie inside the file.
bool CheckRecordHead(const char* head, std::int64_t at, std::int64_t size, WorkingRecord& r) {
  r.status = static_cast<std::uint8_t>(head[0]);
  if (r.status != kRecordLive && r.status != kRecordSuperseded) return false;
  if (static_cast<std::int32_t>(sys::LoadU32(head + 1 + 8)) != at) return false;
  // The entry copy as written: its zero byte, no flag this program does not set.
  if (head[2] != 0 || (static_cast<std::uint8_t>(head[1]) & ~kKnownEntryFlags) != 0) return false;
  r.position = at;
  r.entry = DecodeIndexEntry(head + 1);
  if (!(r.entry.flags & kEntryInWorkingFile) || !ValidNoteStreams(r.entry)) return false;
  return at + static_cast<std::int64_t>(kRecordHeadSize) + r.entry.StreamBytes() <= size;
}

bool ReadRecordAt(sys::File& f, std::int64_t at, std::int64_t size, WorkingRecord& r) {
  char head[kRecordHeadSize];
  if (at + static_cast<std::int64_t>(kRecordHeadSize) > size || f.Seek(at) != at || !f.ReadExact(head, sizeof head))
    return false;
  return CheckRecordHead(head, at, size, r);
}

// The first position from `from` on where a whole record can be read; -1 when there is none.
std::int64_t FindNextRecord(sys::File& f, std::int64_t from, std::int64_t size) {
  constexpr std::int64_t kChunk = 1 << 16;
  std::vector<char> buffer(kChunk + kRecordHeadSize);
  for (std::int64_t start = from; start + static_cast<std::int64_t>(kRecordHeadSize) <= size; start += kChunk) {
    const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), size - start);
    if (f.Seek(start) != start || f.Read(buffer.data(), static_cast<std::size_t>(n)) != n) return -1;
    for (std::int64_t i = 0; i < kChunk && i + static_cast<std::int64_t>(kRecordHeadSize) <= n; ++i) {
      WorkingRecord r;
      if (CheckRecordHead(buffer.data() + i, start + i, size, r)) return start + i;
    }
  }
  return -1;
}

// A record whose write a crash cut short: written zero-headed, its entry copy never came.
bool ZeroHeadAt(sys::File& f, std::int64_t at, std::int64_t size) {
  char head[kRecordHeadSize];
  const std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(kRecordHeadSize), size - at);
  if (n <= 0 || f.Seek(at) != at || !f.ReadExact(head, static_cast<std::size_t>(n))) return false;
  return std::all_of(head, head + n, [](char c) { return c == 0; });
}

}  // namespace

WorkingScan ScanWorkingFile(const std::string& path) {
  WorkingScan scan;
  sys::File f;
  if (!f.Open(path, sys::OpenMode::Read)) {
    // There but not readable: nothing in it may be taken for nothing.
    if (sys::PathExists(path)) scan.status = WorkingScan::Status::Damaged;
    return scan;
  }
  const std::int64_t size = f.Size();
  std::int64_t at = 0;
  while (at < size) {
    WorkingRecord r;
    if (ReadRecordAt(f, at, size, r)) {
      scan.records.push_back(r);
      at += static_cast<std::int64_t>(kRecordHeadSize) + r.entry.StreamBytes();
      continue;
    }
    if (const std::int64_t next = FindNextRecord(f, at + 1, size); next >= 0) {
      scan.status = WorkingScan::Status::Damaged;
      at = next;
      continue;
    }
    if (ZeroHeadAt(f, at, size)) {
      if (scan.status == WorkingScan::Status::Ok) scan.status = WorkingScan::Status::TornTail;
      scan.end = at;
    } else {
      scan.status = WorkingScan::Status::Damaged;
      scan.end = size;
    }
    return scan;
  }
  scan.end = at;
  return scan;
}

namespace {

// Merges the working records and the working folder list (when there is one) into the set;
// true when something was recovered.
bool RecoverWorkingRecords(NotesSet& set, const WorkingScan& scan, const std::vector<NoteFolderEntry>* workingFolders) {
  const std::vector<WorkingRecord>& records = scan.records;
  set.workingEnd = scan.end;
  const bool listed = workingFolders != nullptr;
  if (listed) set.folders = *workingFolders;
  if (!listed && records.empty()) return false;
  if (listed) {
    // Notes of folders no longer listed went with their folder.
    std::erase_if(set.entries, [&](const NoteIndexEntry& e) { return FindFolderById(set, e.folderId) < 0; });
  }
  for (const WorkingRecord& r : records) {
    if (r.status == kRecordSuperseded) continue;
    NoteIndexEntry copy = r.entry;
    auto same = std::find_if(set.entries.begin(), set.entries.end(), [&](const NoteIndexEntry& e) {
      // Records written before identities match by creation time within their folder.
      return copy.identity != 0 ? e.identity == copy.identity
                                : (e.created == copy.created && e.folderId == copy.folderId);
    });
    if (copy.flags & kEntryDeleted) {
      if (same != set.entries.end()) set.entries.erase(same);
      continue;
    }
    if (FindFolderById(set, copy.folderId) < 0) continue;
    if (copy.identity == 0) copy.identity = NewNoteIdentity();
    if (same != set.entries.end() && same->folderId == copy.folderId) {
      *same = copy;
      continue;
    }
    if (same != set.entries.end()) set.entries.erase(same);  // refiled: it moves to its new folder
    if (static_cast<int>(set.entries.size()) >= kMaxNotes) continue;
    set.entries.insert(set.entries.begin() + static_cast<std::ptrdiff_t>(RunEnd(set.entries, copy.folderId)), copy);
  }
  RecountFolders(set);
  set.modified = true;
  return true;
}

}  // namespace

}  // namespace notes
