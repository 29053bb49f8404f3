/*
 * Moves day records between a store's files and DayBlocks, where each block holds a fixed number
 * of TAB-ended fields. The calls that take a base path first run FlushDueStoreJournals and then
 * work through the shared OpenStore; ReadDayBlocks and WriteDayBlocks work on files the caller has
 * opened. A write appends the text to the journal and only then points the day's entry at it, and
 * a read follows the entry into whichever file holds the record.
 */
#include "store/DayRecord.h"

#include "store/DayRecordRepair.h"
#include "store/OpenStore.h"
#include "store/RecordFields.h"
#include "store/ScheduleDayBridge.h"
#include "store/StoreFile.h"
#include "store/StoreFlush.h"
#include "store/StoreHooks.h"
#include "store/StoreJournal.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"
#include "store/StoreStrings.h"

namespace store {

int ClearDayRecord(DayBlocks& blocks, int kind) {
  if (!IsDayStoreKind(kind)) return kStoreDone;
  // An empty block is one TAB per field, not an empty string, so every slot can still be found by
  // counting TABs. For a kind that is no day store the blocks keep their old content, although the
  // result is still kStoreDone.
  for (auto& block : blocks) block.assign(kFieldsPerBlock, kFieldEnd);
  return kStoreDone;
}

std::size_t GetDayTextLength(const DayBlocks& blocks, int kind) {
  // Counts only the blocks the kind uses, and none for other kinds. JoinDayText uses the same
  // count, so this length is exactly that of the joined text, which the space check in
  // WriteDayBlocks relies on.
  int count = IsDayStoreKind(kind) ? StoreFieldCount(kind) / kFieldsPerBlock : 0;
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) total += blocks[static_cast<std::size_t>(i)].size();
  return total;
}

std::string JoinDayText(const DayBlocks& blocks, int kind) {
  std::string text;
  text.reserve(GetDayTextLength(blocks, kind));
  int count = IsDayStoreKind(kind) ? StoreFieldCount(kind) / kFieldsPerBlock : 0;
  for (int i = 0; i < count; ++i) text += blocks[static_cast<std::size_t>(i)];
  return text;
}

int SplitDayText(std::string_view text, DayBlocks& blocks, int kind) {
  bool sound = !text.empty();
  // A schedule text either starts with an empty field or must open with four bytes that have bit 7
  // set. For the other kinds it is enough that the first byte is not NUL.
  if (sound && kind == kScheduleKind && text[0] != kFieldEnd) {
    sound = text.size() >= 4;
    for (std::size_t i = 0; sound && i < 4; ++i) sound = (static_cast<unsigned char>(text[i]) & 0x80) != 0;
  } else if (sound) {
    sound = text[0] != '\0';
  }
  if (!sound) {
    // Clearing keeps a caller who overlooks the result from seeing the previous day's fields.
    ClearDayRecord(blocks, kind);
    return kStoreNothing;
  }
  std::size_t start = 0;
  if (!DoubleBytePage()) {
    // One pass over the bytes: no TAB can be the second byte of a character here.
    std::size_t at = 0;
    for (auto& block : blocks) {
      for (int fields = 0; fields < kFieldsPerBlock && at < text.size(); ++fields) {
        // Empty fields are single TABs; longer ones are searched for their end.
        if (text[at] == kFieldEnd) {
          ++at;
          continue;
        }
        // A last field without a TAB runs to the end of the text: "ab", TAB, TAB, "c" counts as
        // three fields ending at 3, 4 and 5. Once the text is used up, later blocks become empty
        // strings; text beyond the last block is dropped.
        const std::size_t end = text.find(kFieldEnd, at);
        at = end == std::string_view::npos ? text.size() : end + 1;
      }
      block.assign(text.substr(start, at - start));
      start = at;
    }
    return kStoreDone;
  }
  for (auto& block : blocks) {
    // On a double-byte page a byte equal to TAB may be the second half of a character, so
    // FieldOffset finds the end instead of a plain search.
    std::size_t end = start < text.size() ? FieldOffset(text.substr(start), kFieldsPerBlock, kFieldEnd) : 0;
    block.assign(text.substr(std::min(start, text.size()), end));
    start += end;
  }
  return kStoreDone;
}

int ReadWholeDayText(const StoreIo& file, std::int64_t offset, std::int32_t length, DayBlocks& blocks,
                     int kind) {
  std::string text;
  // Every record is read whole, however long: a record cut short would be written back cut.
  if (length <= 0 || !file.ReadTextAt(offset, static_cast<std::size_t>(length), text)) {
    ClearDayRecord(blocks, kind);
    return kStoreNothing;
  }
  return SplitDayText(text, blocks, kind);
}

int ReadDayBlocks(StoreIo& data, const StoreIo* journal, std::int32_t dateOrKey, DayBlocks& blocks,
                  int kind, bool emptyWhenMissing, bool preferJournal) {
  DayLocation where;
  int r = LocateDayEntry(dateOrKey, where, data, journal, kind, preferJournal);
  if (r == kStoreNothing) {
    // The flag matters only when no entry is found. A record that is found but cannot be read or
    // split clears the blocks either way.
    if (emptyWhenMissing) ClearDayRecord(blocks, kind);
    return kStoreNothing;
  }
  if (r < 0) return r;
  // The journal pointer is followed without a test, so LocateDayEntry must not place a record in
  // the journal when none was given.
  return ReadWholeDayText(where.inJournal ? *journal : data, where.offset, where.length, blocks, kind);
}

namespace {
bool KindHasDays(int kind) { return IsDayStoreKind(kind) && StoreFileNameId(kind) != 0; }

// Brings the store up to its files and does what every read does first. 1 the data file is
// open, 0 there is none, -2 it cannot be read.
int OpenForReading(OpenStore& store) {
  OpenStore::State state = store.Refresh(false);
  if (state == OpenStore::State::Absent) return kStoreNothing;
  if (state == OpenStore::State::Unreadable || state == OpenStore::State::Closed) return kStoreFileError;
  const int kind = store.Kind();
  if (!store.Journal().IsOpen()) {
    // No entry may point into a journal that is gone: the saved records come back.
    if (!JournalChecked(kind) && StoreFileAction(store.JournalName(), kOpenTestExists) != 1 &&
        MarkJournalChecked(kind)) {
      (void)ResetStalePendingEntries(store.Data(), kind);
      // The store was loaded before the reset, so it is dropped and loaded again to pick up the
      // changed entries. The reload can fail like the first one, hence the same two tests again.
      store.Drop();
      state = store.Refresh();
      if (state == OpenStore::State::Absent) return kStoreNothing;
      if (state == OpenStore::State::Unreadable || state == OpenStore::State::Closed) return kStoreFileError;
    }
  } else if (store.Journal().Size() > 0) {
    MarkStorePaneModified(kind);
  }
  return kStoreDone;
}
}  // namespace

int ReadDayRecord(const std::string& basePath, std::int32_t dateOrKey, DayBlocks& blocks, int kind,
                  bool emptyWhenMissing, bool preferJournal) {
  if (!KindHasDays(kind)) return kStoreBadArgument;
  (void)FlushDueStoreJournals();
  // Holding the shared pointer keeps the store alive until this call ends, even if it is dropped
  // from the open stores meanwhile.
  const std::shared_ptr<OpenStore> store = OpenStoreFor(basePath, kind);
  const int opened = OpenForReading(*store);
  if (opened < 0) return opened;
  if (opened == kStoreNothing) {
    if (emptyWhenMissing) ClearDayRecord(blocks, kind);
    // With no data file, a schedule read that asks for an empty day also has to start one through
    // StartEmptyScheduleDay. Its error takes the place of kStoreNothing.
    if (kind == kScheduleKind && emptyWhenMissing) {
      const int r = StartEmptyScheduleDay(dateOrKey);
      if (r < 0) return r;
    }
    return kStoreNothing;
  }
  if (kind == kScheduleKind)
    return ReadEventDayRecord(store->Data(), store->Journal(), dateOrKey, blocks, emptyWhenMissing, preferJournal);
  return store->ReadDay(dateOrKey, blocks, emptyWhenMissing, preferJournal);
}

void ReadDayRange(const std::string& basePath, int kind, std::vector<DayRead>& days, bool emptyWhenMissing,
                  bool preferJournal) {
  if (!KindHasDays(kind)) {
    for (DayRead& day : days) day.result = kStoreBadArgument;
    return;
  }
  (void)FlushDueStoreJournals();
  const std::shared_ptr<OpenStore> store = OpenStoreFor(basePath, kind);
  // The schedule's local days are built by the slot engine, and a missing store starts it.
  if (OpenForReading(*store) != kStoreDone || (kind == kScheduleKind && ScheduleEngineInstalled())) {
    for (DayRead& day : days)
      day.result = ReadDayRecord(basePath, day.dateOrKey, day.blocks, kind, emptyWhenMissing, preferJournal);
    return;
  }
  store->ReadDays(days, emptyWhenMissing, preferJournal);
}

int WriteDayBlocks(StoreIo& data, StoreIo& journal, std::int32_t dateOrKey, const DayBlocks& blocks,
                   bool writeFlag, const std::string& drive, int kind) {
  // A false flag counts as success before any argument is checked, so even a bad date gives
  // kStoreDone.
  if (!writeFlag) return kStoreDone;
  DayKey key;
  if (!StoreDayKey(dateOrKey, kind, key)) return kStoreBadArgument;
  if (!data.IsOpen() || !journal.IsOpen()) return kStoreFileError;
  YearDirectory dir;
  if (ReadStoreIndex(data, kind, dir) != kStoreDone) return kStoreFileError;
  // A negative position means the year has no block yet. One can then be added only if the
  // directory still has a free entry.
  std::int64_t position = DayEntryPosition(dir, data.Size(), key, kind);
  // Decide everything before the journal grows, so a refusal changes nothing.
  if (position < 0 && dir.Find(key.yearKey) < 0 && dir.FirstFree() < 0) return kStoreFileError;
  const auto text = static_cast<std::int64_t>(GetDayTextLength(blocks, kind));
  // The journal grows by the text; the data file grows only when a year block is needed, reckoned
  // at 366 * 17 = 6222 bytes.
  if (!DriveHasRoomFor(drive, {{journal.Size(), text}, {data.Size(), position < 0 ? 366 * kDayEntrySize : 0}}))
    return kStoreNoSpace;
  std::int32_t offset = 0, length = 0;
  // Appending comes first so that the entry never points at text not yet written; if this step
  // fails, the entry still names the old record.
  int r = AppendDayText(offset, length, journal, blocks, drive, kind);
  if (r != kStoreDone) return r;
  // An existing year needs only its day entry changed, while a new year gets a whole block with
  // this entry already set.
  r = position >= 0 ? SetPendingDayEntry(data, position, offset, length)
                    : AddYearBlock(data, key, offset, length, drive, kind, false);
  // A record no entry points at would only take room.
  if (r != kStoreDone) DropJournalRecord(journal, offset);
  return r;
}

int WriteDayRecord(const std::string& basePath, std::int32_t dateOrKey, const DayBlocks& blocks,
                   bool writeFlag, int kind) {
  if (!writeFlag) return kStoreDone;
  if (!KindHasDays(kind)) return kStoreBadArgument;
  (void)FlushDueStoreJournals();
  const std::shared_ptr<OpenStore> store = OpenStoreFor(basePath, kind);
  const int r = store->WriteDay(dateOrKey, blocks);
  // Only a completed write is noted; after a failure the error code goes back to the caller and
  // nothing is recorded here.
  if (r == kStoreDone) NoteStoreWritten(store->DataName(), store->JournalName());
  return r;
}

}  // namespace store
