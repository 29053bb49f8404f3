// One open planner store: its data file and journal held open, the decoded year directory and
// day entries, and the identity of both files. Day reads then cost one positioned read of the
// record; the index is read once, not at every call.
//
// The cached state never outlives the files it describes: a call first compares the files'
// identity (device, inode, size, modification time, links) with what was cached, by an fstat()
// of each open descriptor, and reloads on any difference: a file written in place changes size
// or time, and one replaced (a save of another copy of the program, a restore from a backup
// renamed into place) or deleted leaves the descriptor on a file without links.
//
// Reads within one turn of the event loop (sys::EventTurn) trust the turn's first look for the
// rest of the turn, at most 100 ms, as long as no store file of this process was written since
// (StoreWriteCount): a day read then costs only the read of its record, and a change another
// program made before the turn began is always seen. Calls outside every turn look each time,
// and writes always look. Every writer of the store in this process either updates the cache
// itself or drops it (saving, reverting, undo, conversions); bounds are checked when the index
// is loaded and again at each record read, against the files' sizes.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/sys/FileIdentity.h"
#include "store/DayIndex.h"
#include "store/DayRecord.h"
#include "store/StoreFile.h"
#include "store/StoreIo.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace store {

using sys::FileIdentity;
FileIdentity IdentityOfPath(const std::string& name);
FileIdentity IdentityOfFile(const StoreIo& file);
// How many times this process looked at a store file's identity (for tests and benchmarks).
std::uint64_t IdentityLookCount();

class OpenStore {
 public:
  enum class State {
    Closed,      // nothing loaded yet, or dropped
    Absent,      // no data file
    Unreadable,  // the data file (or its journal) cannot be looked at or opened
    NotCurrent,  // a data file in another form: every day reads as absent, writes are refused
    Open,
  };

  OpenStore(std::string basePath, int kind);
  OpenStore(const OpenStore&) = delete;
  OpenStore& operator=(const OpenStore&) = delete;

  const std::string& BasePath() const { return basePath_; }
  int Kind() const { return kind_; }
  const std::string& DataName() const { return dataName_; }
  const std::string& JournalName() const { return journalName_; }
  StoreIo& Data() { return data_; }
  StoreIo& Journal() { return journal_; }
  bool Owns(const StoreIo* file) const { return file == &data_ || file == &journal_; }

  // Compares the files' identities with the cached ones and reloads on a difference. Readers
  // may leave the journal out until they read from it (a pending day): every change another
  // copy of the program makes to it also changes the data file, whose entries point into it;
  // a journal deleted by hand is caught when a pending day is read.
  State Refresh(bool withJournal = true);
  // Closes both descriptors and forgets the index: the next call loads it again.
  void Drop();
  State CurrentState() const { return state_; }
  // Changes (unique in the process) whenever the cached state is dropped or loaded again: what
  // was read before then may no longer be what the files hold.
  std::uint64_t LoadStamp() const { return loadStamp_; }
  bool JournalUnknown() const { return journalId_.unknown; }

  // Many lookups in a row (a batch read, the engine's four stored days): the files are looked
  // at once, when the batch begins.
  class Batch {
   public:
    explicit Batch(OpenStore* store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    OpenStore* store_;
  };
  bool InBatch() const { return journalVerified_; }

  // The day lookup of the readers: 1 found, 0 none, -2 file error. A pending entry whose
  // journal is gone is cleared in its place.
  int Locate(std::int32_t dateOrKey, bool preferJournal, DayLocation& out);
  // The schedule's lookup by UTC date: 1 found (the file and range in out), 0 none.
  int FindStoredDay(TimeValue utcDate, DayLocation& out);
  // Reads a located record, checked against the file's current size.
  bool ReadRecord(const DayLocation& where, std::string& text) const;
  // Reads a day into the blocks as ReadDayBlocks does.
  int ReadDay(std::int32_t dateOrKey, DayBlocks& blocks, bool emptyWhenMissing, bool preferJournal);
  // Reads many days of this store in one pass: records that lie next to each other in a file,
  // or a few kilobytes apart, are read with one call. `days` keeps its order; each gets its result and blocks.
  void ReadDays(std::vector<DayRead>& days, bool emptyWhenMissing, bool preferJournal);

  // Writes a day of kinds 13002-13004 through the journal (as WriteDayRecord): 1, -2, -3, -99.
  int WriteDay(std::int32_t dateOrKey, const DayBlocks& blocks);
  // The slot engine's append of a stored UTC day of the schedule: 1, -2 or -99. With
  // `prepare`, files that went are made again and the space is tested first (whole blocks:
  // the record, and a year block).
  int AppendStoredDay(std::string_view record, int yearKey, int dayIndex, bool prepare = false);
  // Makes the schedule's files when missing (an empty data file, an empty journal), as the slot
  // engine opens them: 1, or -2.
  int EnsureScheduleFiles();

 private:
  void Reload();
  // Refresh that looks at the files whatever an earlier look of the turn found: for writes.
  State RefreshForWrite();
  // False (after reloading) when the journal is not the one the cached entries point into.
  bool JournalStillCurrent();
  void TakeIdentities();
  // Whether a look at the data file (or the journal) earlier in this turn still holds.
  bool Trusted(std::uint64_t lookedTurn) const;
  // Notes that the data file (and the journal, with `journal`) were just looked at.
  void Looked(bool journal);
  // The file offset of a key's day entry (its year block loaded on the way), -1 when its year
  // has no block in the file, -2 when the block cannot be read.
  std::int64_t EntryPosition(const DayKey& key, DayEntry** entry);
  bool WriteEntry(std::int64_t position, DayEntry& cached, const DayEntry& entry);
  int PointEntryAtJournal(std::int64_t position, DayEntry& cached, std::int32_t offset, std::int32_t length);
  int WriteDayFiles(std::int32_t dateOrKey, const DayKey& key, const DayBlocks& blocks);

  std::string basePath_;
  int kind_;
  std::string dataName_;
  std::string journalName_;
  State state_ = State::Closed;
  StoreIo data_;
  StoreIo journal_;
  FileIdentity dataId_;
  FileIdentity journalId_;
  std::int64_t blockSize_ = 0;
  std::uint64_t loadStamp_ = 0;
  bool journalVerified_ = false;  // within one batch read, the journal was looked at once
  std::uint64_t dataLookTurn_ = 0;     // the event turn of the last look at each file, 0 none
  std::uint64_t journalLookTurn_ = 0;
  std::uint64_t writesAtLook_ = 0;     // StoreWriteCount() at the data file's last look
  std::chrono::steady_clock::time_point lookedAt_{};
  std::string record_;  // the last record read, kept for its buffer
  YearDirectory dir_;
  std::array<std::vector<DayEntry>, kYearCount> blocks_;  // by directory slot, loaded on demand
};

// The open store of a calendar's kind, made on first use. A small number of stores stay open;
// the least recently used beyond that is closed (a holder keeps it alive).
std::shared_ptr<OpenStore> OpenStoreFor(const std::string& basePath, int kind);
// The open store whose data file or journal this is, or none.
OpenStore* OpenStoreOwning(const StoreIo* file);
// Drops the cached state of one store after its files were changed by another path.
void DropOpenStore(const std::string& basePath, int kind);
// Closes every open store (the calendar closes, the program ends), or those of other calendars.
void CloseOpenStores();
void CloseOpenStoresExcept(const std::string& basePath);
std::size_t OpenStoreCount();

}  // namespace store
