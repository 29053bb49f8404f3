// The working file beside a card file: every stored card, field-name text and layout is
// appended there as a record led by a marker byte, and the in-memory entry, locator or layout
// block points at it until the next save. Records are written whole before the record they
// replace is marked superseded, so a crash at any moment leaves one complete live record.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cardfile/CardIo.h"
#include "cardfile/CardfileState.h"

namespace card {

struct CardBody {
  std::string text;
  std::string note;
  std::vector<std::uint32_t> items;
};

// The data folder (with a trailing '/'); settable for tests and by the frame.
std::string CardDataFolder();
void SetCardDataFolder(const std::string& folder);
std::string DataFolderFilePath(unsigned stringId);
// A file of the data folder named by a resource string: read only, or read/write (created when
// missing with `create`).
DiskFile OpenDataFolderFile(unsigned stringId, bool write, bool create);
// True when the name, or the name in the folder of the running program, is an existing file.
bool FileOnSearchPath(const std::string& name);

std::string WorkingFilePath(const std::string& cardfilePath);

// A working file whose unsaved changes could be neither recovered nor copied aside is the only
// copy of them: it is held, and nothing of this program empties or removes it in this run.
void HoldWorkingFile(const std::string& workingPath);
bool IsWorkingFileHeld(const std::string& workingPath);
// Removes the cardfile's working file unless it is held.
void RemoveWorkingFileOf(const std::string& cardfilePath);

// Which save of a card file a working file was made against: the saved file's size,
// modification time and a digest of its first bytes. All zero when there is no such file.
struct SavedFileMark {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::uint64_t digest = 0;
  bool operator==(const SavedFileMark&) const = default;
};
SavedFileMark SavedFileMarkOf(const std::string& cardfilePath);
// Empties an open working file and marks it as made against the card file as it is now.
int StartWorkingFile(DiskFile& working, const std::string& cardfilePath);
// The mark that leads a working file; nullopt when it has none (a file written before marks
// were kept, or one whose start is damaged).
std::optional<SavedFileMark> ReadWorkingFileMark(const DiskFile& working);
bool IsWorkingFileMarkAt(const DiskFile& working, std::uint64_t offset);
// Creates the working file when missing (unless read-only) and makes it the working path.
void EnsureWorkingFile(OpenCardfileState& st, const std::string& cardfilePath);
// Empties the working file of the cardfile and marks it (StartWorkingFile); 0 when it cannot be
// opened.
int EmptyWorkingFile(const std::string& cardfilePath);

// The card file and the working file of the open cardfile, opened for one operation.
struct CardFilePair {
  DiskFile card;
  DiskFile working;
  const DiskFile& Pick(std::uint32_t flags) const { return (flags & kBlockInWorkingFile) ? working : card; }
};
int OpenCardFilePair(const OpenCardfileState& st, CardFilePair& pair);

// Reads a card's body from the file that holds it. A placeholder gives the empty card text.
// Lengths and offsets are checked against the file; a record that does not lie inside it fails.
int ReadCardRecordFrom(const OpenCardfileState& st, const DiskFile& file, const CardIndexEntry& entry, CardBody& out);
int ReadCardRecord(const OpenCardfileState& st, const CardIndexEntry& entry, CardBody& out);
// The same through a read-ahead window of the file (for walks over many cards).
int ReadCardRecordAhead(const OpenCardfileState& st, ReadAhead& reader, const CardIndexEntry& entry, CardBody& out);
// Cuts a stored text at its date stamp mark (DEL).
void CutAtStampMark(std::string& text);

int ReadFieldNamesFrom(const OpenCardfileState& st, const DiskFile& file, std::string& out);
// The field names of another, saved card file (through its locator at offset 60).
int ReadSavedFieldNames(const DiskFile& file, std::string& out);
// The untitled cardfile's working file, opened for reading and writing (created when missing).
DiskFile OpenUntitledWorkingFile(std::string& path);
int ReadFieldNames(const OpenCardfileState& st, std::string& out);
int CountFieldNamesIn(const OpenCardfileState& st, const DiskFile* file);

int SupersedeRecord(DiskFile& file, std::uint64_t offset);
// Appends a card record (one write); on success the entry points at it. A pending record is
// written superseded: it becomes live with the batch commit that follows it.
int AppendCardRecord(DiskFile& working, CardIndexEntry& entry, const CardBody& body, bool pending = false);
// Appends the card's new record, then supersedes its previous one.
int ReplaceCardRecord(DiskFile& working, CardIndexEntry& entry, const CardBody& body);
int WriteCardRecord(OpenCardfileState& st, CardIndexEntry& entry, const CardBody& body);
// Records that a card left the cardfile, so that a recovery does not bring it back.
int WriteCardTombstone(OpenCardfileState& st, const CardIndexEntry& entry);
// The same for several cards at once; how many of them (from the first) are recorded.
std::size_t WriteCardTombstones(OpenCardfileState& st, const std::vector<CardIndexEntry>& entries);
// The same into an open working file; a pending one takes effect with the batch commit after it.
int AppendCardTombstone(DiskFile& working, const CardIndexEntry& entry, bool pending);
int AppendFieldNamesRecord(DiskFile& working, FieldNamesLocator& locator, std::string_view text, bool pending = false);
// Makes the pending records from batchStart on live.
int AppendBatchCommit(DiskFile& working, std::uint64_t batchStart);
int WriteFieldNames(OpenCardfileState& st, std::string_view text);
// Writes many card records one after another through a buffer sized for the largest record,
// written out whenever the next record would not fit. Each entry points at its record at once.
class CardRecordPacker {
 public:
  // Pending records become live with a batch commit written after them.
  explicit CardRecordPacker(DiskFile& working, bool pending = false);
  bool Pack(CardIndexEntry& entry, const CardBody& body);
  bool Flush();
  // Where the records on disk end: a record that starts before it was written whole.
  std::uint64_t Written() const { return written_; }

 private:
  DiskFile& working_;
  std::uint64_t written_;
  bool pending_;
  // Records are copied straight in, the room not cleared first.
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};
// Offsets (and flags 4, 12 when marked) of n entries whose records were written one after
// another from `start`.
int AssignRecordOffsets(std::vector<CardIndexEntry>& entries, std::size_t n, std::uint32_t start);
// Index entries moved between memory and a file in runs of at most 400.
int ReadCardIndexChunks(const DiskFile& file, std::uint64_t offset, std::vector<CardIndexEntry>& out, std::size_t n);
int WriteCardIndexChunks(DiskFile& file, std::uint64_t offset, const std::vector<CardIndexEntry>& entries, std::size_t n);

// Starts a new untitled cardfile: one placeholder card, an empty working file, and the field
// names of a template when given.
int NewCardBook(OpenCardfileState& st, const std::string& templateFields = {});
// The entry's index line from the card text, through the cardfile's field names and
// definition; nonzero when it changed.
int RebuildCardIndexLine(const OpenCardfileState& st, CardIndexEntry& entry, std::string_view cardText);
int ReadCardLayoutItem(const OpenCardfileState& st, const DiskFile* file, const CardLayoutBlock& block,
                       std::vector<std::uint8_t>& out);
int AppendCardLayoutItem(OpenCardfileState& st, DiskFile* working, CardLayoutBlock& block,
                         const std::vector<std::uint8_t>& item);

}  // namespace card
