#include "store/ScheduleDayBridge.h"

#include "store/StoreFile.h"
#include "store/StoreJournal.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"

namespace store {

namespace {
ScheduleDayEngine& Engine() {
  static ScheduleDayEngine engine;
  return engine;
}
}  // namespace

void SetScheduleDayEngine(ScheduleDayEngine engine) { Engine() = std::move(engine); }

int StartEmptyScheduleDay(TimeValue date) { return Engine().startEmpty ? Engine().startEmpty(date) : kStoreDone; }

// Until the slot engine exists, the stored UTC day is handed out as the local day.
int ReadEventDayRecord(StoreIo& data, StoreIo& journal, TimeValue date, DayBlocks& blocks,
                       bool emptyWhenMissing, bool preferJournal) {
  if (Engine().read) return Engine().read(data, journal, date, blocks);
  DayLocation where;
  int found = LocateDayEntry(date, where, data, journal.IsOpen() ? &journal : nullptr, kScheduleKind,
                             preferJournal);
  if (found == kStoreDone) {
    return ReadWholeDayText(where.inJournal ? journal : data, where.offset, where.length, blocks,
                            kScheduleKind);
  }
  if (emptyWhenMissing) ClearDayRecord(blocks, kScheduleKind);
  return found < 0 ? found : kStoreNothing;
}

// Until the slot engine exists, the local day is journalled as the stored day of its UTC date.
int WriteCalendarDay(StoreIo& journal, const std::string& dataName, TimeValue date, const DayBlocks& blocks) {
  if (!DriveHasFreeSpace(dataName, kFirstBlockOffset + 366 * kDayEntrySize + GetDayTextLength(blocks, kScheduleKind)))
    return kStoreNoSpace;
  if (Engine().write) {
    if (!StoreFileExists(dataName) && CreateEmptyIndexFile(dataName, kScheduleKind) != kStoreDone)
      return kStoreFileError;
    StoreIo data = OpenStoreFile(dataName, kOpenReadWrite);
    if (!data.IsOpen()) return kStoreFileError;
    return Engine().write(data, journal, date, blocks);
  }
  DayKey key;
  if (!StoreDayKey(date, kScheduleKind, key)) return kStoreBadArgument;
  if (!StoreFileExists(dataName) && CreateEmptyIndexFile(dataName, kScheduleKind) != kStoreDone)
    return kStoreFileError;
  StoreIo data = OpenStoreFile(dataName, kOpenReadWrite);
  if (!data.IsOpen()) return kStoreFileError;
  YearDirectory dir;
  if (ReadStoreIndex(data, kScheduleKind, dir) != kStoreDone) return kStoreBadArgument;
  if (AppendStoredDay(data, journal, JoinDayText(blocks, kScheduleKind), key.yearKey, key.dayIndex) != kStoreDone)
    return kStoreBadArgument;
  return kStoreDone;
}

}  // namespace store
