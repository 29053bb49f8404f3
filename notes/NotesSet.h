// A notes set in memory (folder list and note index) and the operations on its files:
// opening with damage checks, reading and writing one note's record, deletion records, and
// recovery of unsaved work from the working records.
#pragma once

#include "notes/NoteEntries.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sys {
class File;
}

namespace notes {

struct WorkingSync;

struct NotesSet {
  std::string name;  // the folder list path as the user sees it; empty while untitled
  std::vector<NoteFolderEntry> folders;
  std::vector<NoteIndexEntry> entries;
  bool readOnly = false;
  bool modified = false;
  // Where the next working record goes: the end of the last whole record (-1: not scanned yet).
  std::int64_t workingEnd = -1;
  // The saved index points into the working records (a save that rewrites the records file is
  // under way, or was cut short and could not be finished): they must stay until a save ends.
  bool savedOnWorking = false;
  // While set, a working record's sync runs on a worker thread (DeferWorkingSyncs).
  bool deferSync = false;
  // The sync still running, with the records to mark superseded once it has succeeded.
  std::shared_ptr<WorkingSync> pendingSync;
};

// Lets the working records written while it lives reach the disk on a worker thread, so that the
// caller can go on (a page switch loads the next note meanwhile). FinishWorkingSync must follow
// before anything relies on the records being on the disk; a note's previous record is marked
// superseded only then, so a crash never leaves a note with no whole record that counts.
class DeferWorkingSyncs {
 public:
  explicit DeferWorkingSyncs(NotesSet& set) : set_(set), was_(set.deferSync) { set.deferSync = true; }
  ~DeferWorkingSyncs() { set_.deferSync = was_; }
  DeferWorkingSyncs(const DeferWorkingSyncs&) = delete;
  DeferWorkingSyncs& operator=(const DeferWorkingSyncs&) = delete;

 private:
  NotesSet& set_;
  bool was_;
};

// Waits for a deferred sync, then marks the records it superseded. False when the sync failed:
// the new records stay (they are readable), the old ones stay unmarked, so both count at recovery.
bool FinishWorkingSync(NotesSet& set);

enum class OpenStatus {
  Ok,
  Refused,      // not a notes set name (message 2413); nothing changed
  PathTooLong,  // message 2471; nothing changed
  Damaged,      // a file of the set is damaged (message 2470 with it): opened read-only
};

struct OpenResult {
  OpenStatus status = OpenStatus::Ok;
  unsigned message = 0;
  std::string file;  // the file the message names
  bool recovered = false;
  // Damaged working records read past: the message (2860 or 2861) and the copy kept of them.
  unsigned workingMessage = 0;
  std::string workingCopy;
};

// A new untitled set: the default folder and no notes.
NotesSet NewNotesSet();

// Reads the set into `set`, which is replaced only when the result is Ok or Damaged.
// `now` stands for modification times of 0. Unsaved work of an earlier run is recovered
// (unless the set is read-only). Temporary files that replacements cut short by a crash left
// beside the set's files are removed first. A set whose records file holds streams but whose
// index is missing or empty is damaged: no index says which of those streams are notes.
OpenResult OpenNotesSet(const std::string& name, NotesSet& set, std::int32_t now);

// The index entry of a note's streams; false when its file cannot be read or the streams do not
// lie inside it.
bool ReadNoteStreams(const NotesSet& set, const NoteIndexEntry& entry, std::string& subject, std::string& body);

// Reads the streams of many notes with the set's two record files opened once each (a search
// reads every note). Valid while the set's files stay as they are.
class NoteStreamReader {
 public:
  explicit NoteStreamReader(const NotesSet& set);
  ~NoteStreamReader();
  NoteStreamReader(const NoteStreamReader&) = delete;
  NoteStreamReader& operator=(const NoteStreamReader&) = delete;
  bool Read(const NoteIndexEntry& entry, std::string& subject, std::string& body);
  // The subject stream alone (a list or an order by subject needs no bodies).
  bool ReadSubject(const NoteIndexEntry& entry, std::string& subject);
  // Both streams with one read into `buffer`, which only grows, so that one buffer serves many
  // notes; the streams are views into it. A search reads every note this way, each thread
  // through a reader and a buffer of its own (a copy out of the system's cache costs less than
  // the first touch of a mapping's pages, which threads make one after the other).
  bool ReadInto(const NoteIndexEntry& entry, std::string& buffer, std::string_view& subject, std::string_view& body);
  // Reads at once the bytes from the record of `first` to the end of that of `last`, when both
  // lie in one file in that order, at most `maxBytes` apart: ReadInto takes the records that
  // lie there from these bytes, without a read of their own, until the next ReadAhead. A search
  // reads its notes in file order, a run of them at a time.
  void ReadAhead(const NoteIndexEntry& first, const NoteIndexEntry& last, std::size_t maxBytes);

 private:
  // The file of the note's record, positioned at its subject stream; null when it cannot be
  // read or the record does not lie inside it.
  // The records file (0) or the working records (1), opened at the first use; null when it
  // cannot be.
  sys::File* OpenFile(int working);
  sys::File* SeekRecord(const NoteIndexEntry& entry);
  // Reads the subject stream, leaving the file at the body stream.
  bool ReadFrom(const NoteIndexEntry& entry, std::string& subject);
  struct Files;
  const NotesSet& set_;
  std::unique_ptr<Files> files_;
};

// Appends the note's record to the working records and points the entry at it; the previous
// working record of the note is marked superseded. False (entry unchanged) on failure.
bool WriteNoteRecord(NotesSet& set, std::size_t position, std::string_view subject, std::string_view body,
                     std::int32_t now);
// Writes the note again with its stored streams, so that a change of its entry alone (folder,
// mark) survives a crash.
bool RewriteNoteRecord(NotesSet& set, std::size_t position, std::int32_t now);
// Records the deletion of the note at `position` in the working records, then takes it out of
// the index. False (nothing changed) when the record cannot be written.
bool DeleteNoteRecord(NotesSet& set, std::size_t position);
// A copy of the note at `position` with its own identity and its own record, inserted at
// `insertAt` with the folder id `folderId`. False when the record cannot be written.
bool CopyNoteRecord(NotesSet& set, std::size_t position, std::size_t insertAt, std::int16_t folderId,
                    std::int32_t now);

// Copies the record of every note that lies in the records file into the working records (one
// sync for all), so that the records file may be rewritten without a crash losing a note.
bool MoveAllRecordsToWorkingFile(NotesSet& set);

// Writes the folder list into the working folder list file (atomically).
bool WriteWorkingFolderList(const NotesSet& set);
// Removes the working files (closing a set, or after another set replaced it): "" when both are
// gone, else the one that could not be removed (the other stays too when it comes later).
std::string DeleteWorkingFiles(const std::string& name);

// One record found by a scan of the working records.
struct WorkingRecord {
  std::int64_t position = 0;
  std::uint8_t status = 0;
  NoteIndexEntry entry;
};
// The working records file read front to back. A record cut short at the end (a write that a
// crash interrupted: its entry copy is still zero) ends the scan; anything else that is no
// record is damage, stepped over to the next record that can be read.
struct WorkingScan {
  enum class Status { Ok, TornTail, Damaged };
  Status status = Status::Ok;
  std::vector<WorkingRecord> records;
  // Where the next record goes: after the last whole record, over a torn tail; after damage
  // at the end, the file's end, so that no byte that was not read is ever cut away.
  std::int64_t end = 0;
};
WorkingScan ScanWorkingFile(const std::string& path);

// The folder of `id`, or -1.
int FindFolderById(const NotesSet& set, int id);
// Sets every folder's note count from the index.
void RecountFolders(NotesSet& set);

}  // namespace notes
