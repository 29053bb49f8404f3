/*
 * Reads and rewrites the journal offset and length held in a day's entry, so that the day can be
 * pointed back at an earlier journal record. The pair from GetPendingDayEntry is what
 * SetPendingDayRecord puts back and ReadDayRecordAt reads. Undo moves no record text: only the
 * entry in the data file changes, so the journal must still hold the old record.
 */
#include "store/StoreUndo.h"

#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace store {

namespace {
// Opens the kind's data file and finds the day's entry: its position, or -2.
std::int64_t FindEntry(const std::string& basePath, std::int32_t dateOrKey, int kind, StoreIo& data) {
  std::string dataName;
  DayKey key;
  if (!StoreFileNames(&dataName, nullptr, basePath, kind) || !StoreDayKey(dateOrKey, kind, key))
    return kStoreFileError;
  // The file stays open in the caller's StoreIo, which then reads or writes the entry at the
  // returned position.
  data = OpenStoreFile(dataName, kOpenReadWrite);
  YearDirectory dir;
  if (!data.IsOpen() || ReadStoreIndex(data, kind, dir) != kStoreDone) return kStoreFileError;
  std::int64_t position = DayEntryPosition(dir, data.Size(), key, kind);
  return position < 0 ? kStoreFileError : position;
}
}  // namespace

std::int32_t GetPendingDayEntry(const std::string& basePath, std::int32_t dateOrKey,
                                std::int32_t& length, int kind) {
  length = 0;
  StoreIo data;
  std::int64_t position = FindEntry(basePath, dateOrKey, kind, data);
  DayEntry entry;
  if (position < 0 || !ReadDayEntryAt(data, position, entry)) return kStoreFileError;
  if (!entry.pending) return 0;
  length = entry.journalLength;
  return entry.journalOffset;
}

int SetPendingDayRecord(const std::string& basePath, std::int32_t dateOrKey, std::int32_t journalOffset,
                        std::int32_t length, int kind) {
  StoreIo data;
  std::int64_t position = FindEntry(basePath, dateOrKey, kind, data);
  DayEntry entry;
  if (position < 0 || !ReadDayEntryAt(data, position, entry)) return kStoreFileError;
  if (length > 0) {
    std::string journalName;
    StoreFileNames(nullptr, &journalName, basePath, kind);
    // Summed in 64 bits so that a large offset cannot wrap past the check. With a journal of 500
    // bytes, offset 400 allows a length of 100 but not 101.
    if (journalOffset < 0 || static_cast<std::int64_t>(journalOffset) + length > StoreFileSize(journalName))
      return kStoreFileError;
    entry.pending = 1;
    entry.journalOffset = journalOffset;
    entry.journalLength = length;
  } else if (length == 0) {
    entry.pending = 0;
    entry.journalOffset = entry.journalLength = 0;
  }
  // The result is kept until the cached store is dropped, which happens even when the write fails.
  const bool written = WriteDayEntryAt(data, position, entry);
  DropOpenStore(basePath, kind);  // its cached entry is not this one any more
  return written ? kStoreDone : kStoreFileError;
}

int ReadDayRecordAt(const std::string& basePath, std::int32_t offsetOrDate, std::int32_t length,
                    DayBlocks& blocks, int kind) {
  if (!IsDayStoreKind(kind)) return kStoreBadArgument;
  // Tested before the sign of the first argument, which here is a date or key and not an offset.
  if (length == 0) return ReadDayRecord(basePath, offsetOrDate, blocks, kind, true, false);
  if (offsetOrDate < 0 || length < 0) return ClearDayRecord(blocks, kind);
  std::string journalName;
  StoreFileNames(nullptr, &journalName, basePath, kind);
  StoreIo journal = OpenStoreFile(journalName, kOpenRead);
  if (!journal.IsOpen()) return kStoreFileError;
  return ReadWholeDayText(journal, offsetOrDate, length, blocks, kind);
}

}  // namespace store
