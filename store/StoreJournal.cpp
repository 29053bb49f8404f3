/*
 * Appends day records to the journal and points the data file's entries at them. The record goes
 * first and the entry second, so an entry is not set to point at bytes that were never written.
 * AppendStoredDay does both steps and takes the record back when the second fails, while
 * AppendDayText does only the first and hands the caller the offset and length.
 */
#include "store/StoreJournal.h"

#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"

namespace store {

int AppendJournalRecord(std::int32_t& offset, StoreIo& journal, std::string_view record) {
  if (!journal.IsOpen()) return kStoreFileError;
  std::int64_t at = 0;
  // Entries hold 32-bit offsets, so the journal's end after the append must still fit in one.
  if (journal.Size() + static_cast<std::int64_t>(record.size()) > INT32_MAX) return kStoreFileError;
  if (!journal.Append(record.data(), record.size(), &at))
    return journal.NoSpaceLeft() ? kStoreNoSpace : kStoreFileError;
  offset = static_cast<std::int32_t>(at);
  return kStoreDone;
}

int AppendDayText(std::int32_t& offset, std::int32_t& length, StoreIo& journal, const DayBlocks& blocks,
                  const std::string& drive, int kind) {
  if (!journal.IsOpen()) return kStoreFileError;
  std::string text = JoinDayText(blocks, kind);
  if (!DriveHasRoomFor(drive, {{journal.Size(), static_cast<std::int64_t>(text.size())}})) return kStoreNoSpace;
  if (text.size() > static_cast<std::size_t>(kMaxDayRecordLength)) return kStoreBadArgument;
  int r = AppendJournalRecord(offset, journal, text);
  if (r == kStoreDone) length = static_cast<std::int32_t>(text.size());
  return r;
}

int SetPendingDayEntry(StoreIo& data, std::int64_t position, std::int32_t journalOffset,
                       std::int32_t journalLength) {
  DayEntry entry;
  if (!ReadDayEntryAt(data, position, entry)) return kStoreFileError;
  entry.pending = 1;
  entry.journalOffset = journalOffset;
  entry.journalLength = journalLength;
  if (WriteDayEntryAt(data, position, entry)) return kStoreDone;
  return data.NoSpaceLeft() ? kStoreNoSpace : kStoreFileError;
}

// Cuts off everything from offset onwards, so the record must still be the journal's last.
void DropJournalRecord(StoreIo& journal, std::int32_t offset) { (void)journal.Truncate(offset); }

int AppendStoredDay(StoreIo& data, StoreIo& journal, std::string_view record, int yearKey, int dayIndex) {
  YearDirectory dir;
  if (ReadStoreIndex(data, kScheduleKind, dir) != kStoreDone) return kStoreFileError;
  DayKey key{yearKey, dayIndex};
  std::int64_t position = DayEntryPosition(dir, data.Size(), key, kScheduleKind);
  // Without an entry, a block for the year or a free directory place, the day cannot be stored.
  // Checking this before the append leaves the journal untouched.
  if (position < 0 && dir.Find(yearKey) < 0 && dir.FirstFree() < 0) return kStoreFileError;
  std::int32_t offset = 0;
  if (int r = AppendJournalRecord(offset, journal, record); r != kStoreDone) return r;
  auto length = static_cast<std::int32_t>(record.size());
  // A day that already has an entry gets it marked pending; otherwise a year block is added with
  // the record's place.
  int r = position >= 0 ? SetPendingDayEntry(data, position, offset, length)
                        : AddStoredYearBlock(data, yearKey, dayIndex, offset, length, kScheduleKind);
  if (r != kStoreDone) DropJournalRecord(journal, offset);
  return r;
}

}  // namespace store
