#include "store/OpenStore.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/EventTurn.h"

#include "store/DayRecordRepair.h"
#include "store/ScheduleDayBridge.h"
#include "store/StoreJournal.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace store {

namespace {
constexpr std::size_t kOpenStoreLimit = 8;       // two descriptors each
constexpr std::int64_t kLargestCoalescedRead = 1 << 20;
// Records this close are read together: reading the bytes between costs less than a call.
constexpr std::int64_t kLargestSkippedGap = 8192;

// Whether two looks found a store file in the same state. Only a regular file counts: anything
// else at the name is as good as none. A change in any field means the file was written or
// replaced; the change time is not compared.
bool SameStoreFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.regular != b.regular || a.unknown != b.unknown) return false;
  return !a.regular || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                        a.modifiedNs == b.modifiedNs && a.links == b.links);
}

// Whether a file looked at now is the one cached. A descriptor on a file without links (deleted,
// or replaced by a rename) never is, even when the cached identity was taken after it went.
bool StillTheFile(const FileIdentity& now, const FileIdentity& cached) {
  return SameStoreFile(now, cached) && !(now.regular && now.links == 0);
}

std::int32_t RecordLimit(int kind) { return kind == kScheduleKind ? kMaxScheduleRecordLength : kMaxDayRecordLength; }
}  // namespace

namespace {
std::atomic<std::uint64_t> g_identityLooks{0};
}  // namespace

std::uint64_t IdentityLookCount() { return g_identityLooks.load(std::memory_order_relaxed); }

FileIdentity IdentityOfPath(const std::string& name) {
  g_identityLooks.fetch_add(1, std::memory_order_relaxed);
  struct stat st {};
  return sys::IdentityOfStat(StatStoreFile(name, st), st);
}

FileIdentity IdentityOfFile(const StoreIo& file) {
  g_identityLooks.fetch_add(1, std::memory_order_relaxed);
  return file.IsOpen() ? sys::IdentityOfDescriptor(file.Descriptor()) : FileIdentity{};
}

OpenStore::OpenStore(std::string basePath, int kind) : basePath_(std::move(basePath)), kind_(kind) {
  StoreFileNames(&dataName_, &journalName_, basePath_, kind_);
  // Rewrites that a crash cut short leave their temporaries beside the data file.
  if (!dataName_.empty()) sys::RemoveStaleTemporaries(dataName_);
}

namespace {
// How long a look at the files holds within one turn: a handler that runs long (a wait for
// another program) looks again.
constexpr auto kLookHolds = std::chrono::milliseconds(100);
}  // namespace

bool OpenStore::Trusted(std::uint64_t lookedTurn) const {
  const std::uint64_t turn = sys::CurrentEventTurn();
  return turn != 0 && turn == lookedTurn && writesAtLook_ == StoreWriteCount() &&
         std::chrono::steady_clock::now() - lookedAt_ < kLookHolds;
}

void OpenStore::Looked(bool journal) {
  const std::uint64_t turn = sys::CurrentEventTurn();
  if (turn == 0) return;
  if (dataLookTurn_ != turn || writesAtLook_ != StoreWriteCount()) {
    // The time of the data file's look bounds both; a journal looked at later counts from it.
    lookedAt_ = std::chrono::steady_clock::now();
    writesAtLook_ = StoreWriteCount();
    journalLookTurn_ = 0;
  }
  dataLookTurn_ = turn;
  if (journal) journalLookTurn_ = turn;
}

void OpenStore::Drop() {
  static std::uint64_t stamps = 0;
  loadStamp_ = ++stamps;
  dataLookTurn_ = journalLookTurn_ = 0;
  data_.Close();
  journal_.Close();
  state_ = State::Closed;
  dataId_ = {};
  journalId_ = {};
  dir_ = {};
  for (auto& block : blocks_) block.clear();
}

OpenStore::State OpenStore::Refresh(bool withJournal) {
  if (state_ == State::Closed || state_ == State::NotCurrent) {
    // A file in another form goes to the converters at every call, as an uncached lookup would.
    Reload();
    return state_;
  }
  if (Trusted(dataLookTurn_) && (!withJournal || Trusted(journalLookTurn_))) return state_;
  // Open files are looked at through their descriptors, which costs no walk along the path.
  // A journal made by another writer shows in the data file, whose entries then point into it.
  const FileIdentity data = data_.IsOpen() ? IdentityOfFile(data_) : IdentityOfPath(dataName_);
  if (!StillTheFile(data, dataId_)) {
    Reload();
    return state_;
  }
  if (!withJournal && data_.IsOpen()) {
    Looked(false);
    return state_;
  }
  if (journal_.IsOpen() ? !StillTheFile(IdentityOfFile(journal_), journalId_)
                        : !data_.IsOpen() && !SameStoreFile(IdentityOfPath(journalName_), journalId_))
    Reload();
  else
    Looked(true);
  return state_;
}

OpenStore::State OpenStore::RefreshForWrite() {
  // A write never trusts an earlier look: a file another program replaced since then would take
  // the write on a descriptor that no name reaches any more.
  dataLookTurn_ = journalLookTurn_ = 0;
  return Refresh();
}

bool OpenStore::JournalStillCurrent() {
  if (journalVerified_ || !journal_.IsOpen() || (Trusted(dataLookTurn_) && Trusted(journalLookTurn_))) return true;
  if (StillTheFile(IdentityOfFile(journal_), journalId_)) {
    Looked(true);
    return true;
  }
  Reload();
  return false;
}

OpenStore::Batch::Batch(OpenStore* store) : store_(store) {
  if (!store_ || store_->journalVerified_) {
    store_ = nullptr;  // an outer batch looked already
    return;
  }
  store_->Refresh(false);
  (void)store_->JournalStillCurrent();
  store_->journalVerified_ = store_->state_ == State::Open;
}

OpenStore::Batch::~Batch() {
  if (store_) store_->journalVerified_ = false;
}

void OpenStore::TakeIdentities() {
  dataId_ = data_.IsOpen() ? IdentityOfFile(data_) : IdentityOfPath(dataName_);
  journalId_ = journal_.IsOpen() ? IdentityOfFile(journal_) : IdentityOfPath(journalName_);
  Looked(true);
}

void OpenStore::Reload() {
  Drop();
  const FileIdentity data = IdentityOfPath(dataName_);
  if (data.unknown || IdentityOfPath(journalName_).unknown) {
    state_ = State::Unreadable;
    dataId_ = data;
    journalId_ = IdentityOfPath(journalName_);
    return;
  }
  if (!data.regular) {
    state_ = State::Absent;
    TakeIdentities();
    return;
  }
  data_ = OpenCurrentDataFile(dataName_, kind_);
  if (!data_.IsOpen()) {
    state_ = State::Unreadable;
    TakeIdentities();
    return;
  }
  journal_ = OpenStoreFile(journalName_, kOpenReadWrite);
  if (!journal_.IsOpen()) journal_ = OpenStoreFile(journalName_, kOpenRead);
  blockSize_ = StoreBlockSize(dataName_);
  YearDirectory dir;
  state_ = ReadStoreIndex(data_, kind_, dir) == kStoreDone ? State::Open : State::NotCurrent;
  if (state_ == State::Open) dir_ = dir;
  TakeIdentities();
}

std::int64_t OpenStore::EntryPosition(const DayKey& key, DayEntry** entry) {
  const int slot = dir_.Find(key.yearKey);
  const int count = DaysPerYearBlock(kind_);
  if (slot < 0 || key.dayIndex < 0 || key.dayIndex >= count ||
      !YearBlockInFile(data_.Size(), dir_.entries[slot].offset, kind_))
    return -1;
  auto& block = blocks_[static_cast<std::size_t>(slot)];
  const std::int64_t offset = dir_.entries[slot].offset;
  if (block.empty()) {
    std::string raw;
    if (!data_.ReadTextAt(offset, static_cast<std::size_t>(count) * kDayEntrySize, raw)) return kStoreFileError;
    block.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      block[static_cast<std::size_t>(i)] = DecodeDayEntry(reinterpret_cast<const unsigned char*>(raw.data()) + i * kDayEntrySize);
  }
  if (entry) *entry = &block[static_cast<std::size_t>(key.dayIndex)];
  return offset + static_cast<std::int64_t>(key.dayIndex) * kDayEntrySize;
}

// Marks a day's entry pending with its record's place in the journal.
int OpenStore::PointEntryAtJournal(std::int64_t position, DayEntry& cached, std::int32_t offset, std::int32_t length) {
  DayEntry entry = cached;
  entry.pending = 1;
  entry.journalOffset = offset;
  entry.journalLength = length;
  if (!WriteDayEntryAt(data_, position, entry)) return data_.NoSpaceLeft() ? kStoreNoSpace : kStoreFileError;
  cached = entry;
  return kStoreDone;
}

bool OpenStore::WriteEntry(std::int64_t position, DayEntry& cached, const DayEntry& entry) {
  if (!WriteDayEntryAt(data_, position, entry)) {
    Drop();  // what the file holds now is not known
    return false;
  }
  cached = entry;
  return true;
}

int OpenStore::Locate(std::int32_t dateOrKey, bool preferJournal, DayLocation& out) {
  if (state_ != State::Open) return kStoreNothing;
  DayKey key;
  if (!StoreDayKey(dateOrKey, kind_, key)) return kStoreNothing;
  DayEntry* cached = nullptr;
  const std::int64_t position = EntryPosition(key, &cached);
  if (position == kStoreFileError) return kStoreFileError;
  if (position < 0) return kStoreNothing;
  DayEntry entry = *cached;
  if (entry.pending && preferJournal && !JournalStillCurrent()) return Locate(dateOrKey, preferJournal, out);
  if (entry.pending && preferJournal) {
    if (journal_.IsOpen()) {
      if (entry.journalLength <= kEmptyDayLength) return kStoreNothing;
      if (entry.journalOffset >= 0 && entry.journalLength <= kMaxScheduleRecordLength &&
          static_cast<std::int64_t>(entry.journalOffset) + entry.journalLength <= journal_.Size()) {
        out = {true, entry.journalOffset, entry.journalLength};
        return kStoreDone;
      }
      // The entry points past the journal's end: it belongs to a journal that is gone.
    } else {
      entry.pending = 0;
      entry.journalOffset = 0;
      entry.journalLength = 0;
      if (WriteEntry(position, *cached, entry)) TakeIdentities();
      if (state_ != State::Open) return kStoreNothing;
    }
  }
  if (entry.dataLength <= kEmptyDayLength || entry.dataLength > RecordLimit(kind_)) return kStoreNothing;
  if (entry.dataOffset < kFirstBlockOffset || static_cast<std::int64_t>(entry.dataOffset) + entry.dataLength > data_.Size())
    return kStoreNothing;
  out = {false, entry.dataOffset, entry.dataLength};
  return kStoreDone;
}

int OpenStore::FindStoredDay(TimeValue utcDate, DayLocation& out) {
  if (state_ != State::Open) return kStoreNothing;
  DayKey key;
  if (!StoreDayKey(utcDate, kScheduleKind, key)) return kStoreNothing;
  DayEntry* cached = nullptr;
  if (EntryPosition(key, &cached) < 0) return kStoreNothing;
  if (cached->pending && !JournalStillCurrent()) return FindStoredDay(utcDate, out);
  const DayEntry& entry = *cached;
  if (entry.pending) {
    if (entry.journalLength <= kEmptyDayLength || entry.journalLength > kMaxScheduleRecordLength || entry.journalOffset < 0)
      return kStoreNothing;
    out = {true, entry.journalOffset, entry.journalLength};
    return kStoreDone;
  }
  if (entry.dataLength <= kEmptyDayLength || entry.dataLength > kMaxScheduleRecordLength ||
      entry.dataOffset < kFirstBlockOffset || static_cast<std::int64_t>(entry.dataOffset) + entry.dataLength > data_.Size())
    return kStoreNothing;
  out = {false, entry.dataOffset, entry.dataLength};
  return kStoreDone;
}

bool OpenStore::ReadRecord(const DayLocation& where, std::string& text) const {
  const StoreIo& file = where.inJournal ? journal_ : data_;
  return where.length > 0 && file.IsOpen() && file.ReadTextAt(where.offset, static_cast<std::size_t>(where.length), text);
}

int OpenStore::ReadDay(std::int32_t dateOrKey, DayBlocks& blocks, bool emptyWhenMissing, bool preferJournal) {
  DayLocation where;
  const int r = Locate(dateOrKey, preferJournal, where);
  if (r == kStoreNothing) {
    if (emptyWhenMissing) ClearDayRecord(blocks, kind_);
    return kStoreNothing;
  }
  if (r < 0) return r;
  if (!ReadRecord(where, record_)) {
    ClearDayRecord(blocks, kind_);
    return kStoreNothing;
  }
  return SplitDayText(record_, blocks, kind_);
}

void OpenStore::ReadDays(std::vector<DayRead>& days, bool emptyWhenMissing, bool preferJournal) {
  struct Wanted {
    DayLocation where;
    std::size_t day;
  };
  std::vector<Wanted> wanted;
  wanted.reserve(days.size());
  {
    const Batch batch(this);
    for (std::size_t i = 0; i < days.size(); ++i) {
      DayLocation where;
      const int r = Locate(days[i].dateOrKey, preferJournal, where);
      days[i].result = r;
      if (r == kStoreDone) wanted.push_back({where, i});
      else if (r == kStoreNothing && emptyWhenMissing) ClearDayRecord(days[i].blocks, kind_);
    }
  }
  // In file order, so records written one after another are read with one call.
  std::sort(wanted.begin(), wanted.end(), [](const Wanted& a, const Wanted& b) {
    return a.where.inJournal != b.where.inJournal ? !a.where.inJournal : a.where.offset < b.where.offset;
  });
  std::string run;
  for (std::size_t first = 0; first < wanted.size();) {
    std::size_t last = first;
    std::int64_t end = wanted[first].where.offset + wanted[first].where.length;
    while (last + 1 < wanted.size() && wanted[last + 1].where.inJournal == wanted[first].where.inJournal &&
           wanted[last + 1].where.offset >= wanted[last].where.offset &&
           wanted[last + 1].where.offset <= end + kLargestSkippedGap &&
           std::max(end, wanted[last + 1].where.offset + wanted[last + 1].where.length) - wanted[first].where.offset <=
               kLargestCoalescedRead) {
      ++last;
      end = std::max(end, wanted[last].where.offset + wanted[last].where.length);
    }
    const DayLocation span{wanted[first].where.inJournal, wanted[first].where.offset,
                           static_cast<std::int32_t>(end - wanted[first].where.offset)};
    const bool read = ReadRecord(span, run);
    for (std::size_t k = first; k <= last; ++k) {
      DayRead& day = days[wanted[k].day];
      const DayLocation& at = wanted[k].where;
      if (!read) {
        ClearDayRecord(day.blocks, kind_);
        day.result = kStoreNothing;
        continue;
      }
      const auto text = std::string_view(run).substr(static_cast<std::size_t>(at.offset - span.offset),
                                                     static_cast<std::size_t>(at.length));
      day.result = SplitDayText(text, day.blocks, kind_);
    }
    first = last + 1;
  }
}

int OpenStore::WriteDay(std::int32_t dateOrKey, const DayBlocks& blocks) {
  DayKey key;
  if (!StoreDayKey(dateOrKey, kind_, key)) return kStoreBadArgument;
  const int r = WriteDayFiles(dateOrKey, key, blocks);
  if (r != kStoreDone) Drop();  // reopen on any doubt
  return r;
}

int OpenStore::WriteDayFiles(std::int32_t dateOrKey, const DayKey& key, const DayBlocks& blocks) {
  const State state = RefreshForWrite();
  if (state == State::Unreadable && (dataId_.unknown || journalId_.unknown)) return kStoreFileError;
  const bool hasData = dataId_.regular;
  const bool hasJournal = journalId_.regular;
  const auto text = static_cast<std::int64_t>(GetDayTextLength(blocks, kind_));
  // A store with its data file and journal is tested below, once the write's place is known.
  if ((!hasData || !hasJournal) && !DriveHasRoomFor(dataName_, {{hasJournal ? journalId_.size : 0, text},
                                               {0, hasData ? 0 : kFirstBlockOffset + 366 * kDayEntrySize}}))
    return kStoreNoSpace;
  if (hasData) {
    // A file in a form this store cannot write (an older one, or damage in its header) is left
    // exactly as it is.
    if (state != State::Open) return kStoreFileError;
    // A journal made afresh must not inherit entries that pointed into a lost one.
    if (!hasJournal) {
      if (ResetStalePendingEntries(data_, kind_) < 0) return kStoreFileError;
      dir_ = {};
      for (auto& block : blocks_) block.clear();
      if (ReadStoreIndex(data_, kind_, dir_) != kStoreDone) return kStoreFileError;
    }
  }
  if (!journal_.IsOpen() || !hasJournal) {
    journal_ = OpenOrCreateStoreFile(journalName_);
    if (!journal_.IsOpen()) return kStoreFileError;
  }
  if (kind_ == kScheduleKind) {
    // The schedule's days go through the slot engine, which writes the files by their own paths.
    const int r = WriteCalendarDay(journal_, dataName_, dateOrKey, blocks);
    Drop();
    return r;
  }
  if (!hasData) {
    std::int32_t offset = 0, length = 0;
    int r = AppendDayText(offset, length, journal_, blocks, dataName_, kind_);
    if (r != kStoreDone) return r;
    r = CreateDataFileWithDay(dataName_, dateOrKey, offset, length, kind_);
    if (r != kStoreDone) DropJournalRecord(journal_, offset);
    Drop();  // a new data file: loaded at the next call
    return r;
  }
  DayEntry* cached = nullptr;
  const std::int64_t position = EntryPosition(key, &cached);
  if (position == kStoreFileError) return kStoreFileError;
  // Decide everything before the journal grows, so a refusal changes nothing.
  if (position < 0 && dir_.Find(key.yearKey) < 0 && dir_.FirstFree() < 0) return kStoreFileError;
  const std::string record = JoinDayText(blocks, kind_);
  if (!DriveHasRoomFor(dataName_, blockSize_,
                       {{journal_.Size(), text}, {data_.Size(), position < 0 ? 366 * kDayEntrySize : 0}}))
    return kStoreNoSpace;
  if (record.size() > static_cast<std::size_t>(kMaxDayRecordLength)) return kStoreBadArgument;
  std::int32_t offset = 0;
  if (int r = AppendJournalRecord(offset, journal_, record); r != kStoreDone) return r;
  const auto length = static_cast<std::int32_t>(record.size());
  int r = kStoreDone;
  if (position >= 0) {
    r = PointEntryAtJournal(position, *cached, offset, length);
  } else {
    r = AddYearBlock(data_, key, offset, length, dataName_, kind_, false);
    if (r == kStoreDone) {
      Drop();  // the new block and directory entry are loaded at the next call
      return r;
    }
  }
  // A record no entry points at would only take room.
  if (r != kStoreDone) DropJournalRecord(journal_, offset);
  else TakeIdentities();
  return r;
}

int OpenStore::AppendStoredDay(std::string_view record, int yearKey, int dayIndex, bool prepare) {
  if (prepare) {
    if (EnsureScheduleFiles() != kStoreDone) return kStoreFileError;
    if (!DriveHasRoomFor(dataName_, blockSize_,
                         {{journal_.Size(), static_cast<std::int64_t>(record.size())}, {data_.Size(), 366 * kDayEntrySize}}))
      return kStoreNoSpace;
  }
  if ((!prepare && RefreshForWrite() != State::Open) || state_ != State::Open || !journal_.IsOpen()) return kStoreFileError;
  const DayKey key{yearKey, dayIndex};
  DayEntry* cached = nullptr;
  const std::int64_t position = EntryPosition(key, &cached);
  if (position == kStoreFileError) return kStoreFileError;
  if (position < 0 && (dayIndex < 0 || dayIndex >= 366 || (dir_.Find(yearKey) < 0 && dir_.FirstFree() < 0)))
    return kStoreFileError;
  std::int32_t offset = 0;
  if (int r = AppendJournalRecord(offset, journal_, record); r != kStoreDone) {
    Drop();
    return r;
  }
  const auto length = static_cast<std::int32_t>(record.size());
  int r = kStoreDone;
  if (position >= 0) {
    r = PointEntryAtJournal(position, *cached, offset, length);
  } else {
    r = AddStoredYearBlock(data_, yearKey, dayIndex, offset, length, kScheduleKind);
    if (r == kStoreDone) {
      // The new block is loaded at the next call; the descriptors stay.
      dir_ = {};
      for (auto& block : blocks_) block.clear();
      if (ReadStoreIndex(data_, kind_, dir_) != kStoreDone) {
        Drop();
        return r;
      }
    }
  }
  if (r != kStoreDone) {
    DropJournalRecord(journal_, offset);
    Drop();
  } else {
    TakeIdentities();
  }
  return r;
}

int OpenStore::EnsureScheduleFiles() {
  State state = RefreshForWrite();
  if (state == State::Open && journal_.IsOpen()) return kStoreDone;
  if (state == State::Unreadable && (dataId_.unknown || journalId_.unknown)) return kStoreFileError;
  Drop();
  const bool existed = IdentityOfPath(dataName_).regular;
  {
    StoreIo data = OpenOrCreateStoreFile(dataName_);
    if (!data.IsOpen()) return kStoreFileError;
    if ((!existed || data.Size() == 0) && WriteCalendarHeader(data) != kStoreDone) return kStoreFileError;
    const bool journalExisted = IdentityOfPath(journalName_).regular;
    StoreIo journal = OpenOrCreateStoreFile(journalName_);
    if (!journal.IsOpen()) return kStoreFileError;
    // A journal made afresh must not inherit day entries that pointed into a lost one.
    if (!journalExisted && ResetStalePendingEntries(data, kScheduleKind) < 0) return kStoreFileError;
  }
  state = Refresh();
  return (state == State::Open || state == State::NotCurrent) && journal_.IsOpen() ? kStoreDone : kStoreFileError;
}

// ---- the open stores of the process ----

namespace {
struct Registry {
  std::vector<std::shared_ptr<OpenStore>> stores;  // most recently used last
};

Registry& Stores() {
  static Registry registry;
  return registry;
}

void CloseAtExit() { CloseOpenStores(); }
}  // namespace

std::shared_ptr<OpenStore> OpenStoreFor(const std::string& basePath, int kind) {
  auto& stores = Stores().stores;
  for (std::size_t i = stores.size(); i-- > 0;) {
    if (stores[i]->Kind() == kind && stores[i]->BasePath() == basePath) {
      if (i + 1 != stores.size()) std::rotate(stores.begin() + static_cast<std::ptrdiff_t>(i),
                                              stores.begin() + static_cast<std::ptrdiff_t>(i) + 1, stores.end());
      return stores.back();
    }
  }
  static const bool registered = std::atexit(CloseAtExit) == 0;
  (void)registered;
  if (stores.size() >= kOpenStoreLimit) {
    stores.front()->Drop();  // a holder keeps the object, not its descriptors
    stores.erase(stores.begin());
  }
  stores.push_back(std::make_shared<OpenStore>(basePath, kind));
  return stores.back();
}

OpenStore* OpenStoreOwning(const StoreIo* file) {
  if (!file) return nullptr;
  for (auto& s : Stores().stores)
    if (s->Owns(file)) return s.get();
  return nullptr;
}

void DropOpenStore(const std::string& basePath, int kind) {
  for (auto& s : Stores().stores)
    if (s->Kind() == kind && s->BasePath() == basePath) s->Drop();
}

void CloseOpenStores() {
  for (auto& s : Stores().stores) s->Drop();
  Stores().stores.clear();
}

void CloseOpenStoresExcept(const std::string& basePath) {
  auto& stores = Stores().stores;
  for (auto& s : stores)
    if (s->BasePath() != basePath) s->Drop();
  std::erase_if(stores, [&](const std::shared_ptr<OpenStore>& s) { return s->BasePath() != basePath; });
}

std::size_t OpenStoreCount() { return Stores().stores.size(); }

}  // namespace store
