/*
 * Passes schedule days to a set of installed functions, or handles them as plain day records while
 * none are installed. Each operation looks up its own function at the moment of the call, so
 * installing an engine takes effect from the next call and a missing function affects its own
 * operation alone.
 */
#include "store/ScheduleDayBridge.h"

#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreJournal.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"

#include <algorithm>

namespace store {

namespace {
// A static inside the function is built on first use, so an engine can be installed even while
// other static objects are still being initialised.
ScheduleDayEngine& Engine() {
  static ScheduleDayEngine engine;
  return engine;
}
}  // namespace

void SetScheduleDayEngine(ScheduleDayEngine engine) { Engine() = std::move(engine); }

bool ScheduleEngineInstalled() { return static_cast<bool>(Engine().read); }

int StartEmptyScheduleDay(TimeValue date) { return Engine().startEmpty ? Engine().startEmpty(date) : kStoreDone; }

// Until the slot engine exists, the stored UTC day is handed out as the local day.
int ReadEventDayRecord(StoreIo& data, StoreIo& journal, TimeValue date, DayBlocks& blocks,
                       bool emptyWhenMissing, bool preferJournal) {
  if (Engine().read) return Engine().read(data, journal, date, blocks);
  // An open store that owns this data file answers first; otherwise the day is located through the
  // index and journal.
  if (OpenStore* store = OpenStoreOwning(&data)) return store->ReadDay(date, blocks, emptyWhenMissing, preferJournal);
  DayLocation where;
  int found = LocateDayEntry(date, where, data, journal.IsOpen() ? &journal : nullptr, kScheduleKind,
                             preferJournal);
  if (found == kStoreDone) {
    return ReadWholeDayText(where.inJournal ? journal : data, where.offset, where.length, blocks,
                            kScheduleKind);
  }
  // Clearing gives the caller a blank day to work with, but the result still says that nothing was
  // found.
  if (emptyWhenMissing) ClearDayRecord(blocks, kScheduleKind);
  return found < 0 ? found : kStoreNothing;
}

// Until the slot engine exists, the local day is journalled as the stored day of its UTC date.
int WriteCalendarDay(StoreIo& journal, const std::string& dataName, TimeValue date, const DayBlocks& blocks) {
  const auto text = static_cast<std::int64_t>(GetDayTextLength(blocks, kScheduleKind));
  // A negative size counts as an empty file. The room check comes before either way of writing and
  // allows for the text in the journal and a full year of 366 index entries in the data file, plus
  // the header when that file is empty.
  const std::int64_t dataSize = std::max<std::int64_t>(0, StoreFileSize(dataName));
  if (!DriveHasRoomFor(dataName, {{journal.Size(), text}, {dataSize, (dataSize ? 0 : kFirstBlockOffset) + 366 * kDayEntrySize}}))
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
  const int r = AppendStoredDay(data, journal, JoinDayText(blocks, kScheduleKind), key.yearKey, key.dayIndex);
  // Lack of space keeps its own code so the caller can tell it apart; other failures are folded
  // into one.
  if (r == kStoreDone || r == kStoreNoSpace) return r;
  return kStoreBadArgument;
}

}  // namespace store
