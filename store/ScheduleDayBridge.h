// The schedule's (kind 13001) days pass through the event slot engine, which builds the local
// day from the stored UTC days and journals each changed UTC day. Until the engine exists, these
// two functions are its only call sites and keep the schedule's days as plain day records filed
// under their UTC date.
#pragma once

#include "store/DayRecord.h"
#include "store/StoreIo.h"

#include <functional>
#include <string>

namespace store {

// The slot engine's reader and writer of schedule days, installed by the engine. Reading builds
// the local day of `date` from the stored UTC days around it; writing journals each changed UTC
// day (1, -2 or -99), or gives -3 when the day's blocks hold what the engine cannot journal.
struct ScheduleDayEngine {
  std::function<int(StoreIo& data, StoreIo& journal, TimeValue date, DayBlocks& blocks)> read;
  std::function<int(StoreIo& data, StoreIo& journal, TimeValue date, const DayBlocks& blocks)> write;
  // Starts the engine afresh on empty days around `date` when the schedule has no data file yet:
  // 1, or -1 when it cannot be made.
  std::function<int(TimeValue date)> startEmpty;
};
void SetScheduleDayEngine(ScheduleDayEngine engine);
// True when the slot engine reads the schedule's days.
bool ScheduleEngineInstalled();
// The schedule's data file does not exist yet: the engine starts on empty days for `date`, so
// the panes' first entries have an engine to go to. 1 (also without an engine), or -1.
int StartEmptyScheduleDay(TimeValue date);

// Reads the schedule day of `date` into the blocks: 1.
int ReadEventDayRecord(StoreIo& data, StoreIo& journal, TimeValue date, DayBlocks& blocks,
                       bool emptyWhenMissing, bool preferJournal);
// Writes the schedule day: 1, -3 when the write failed, -99 without space.
int WriteCalendarDay(StoreIo& journal, const std::string& dataName, TimeValue date, const DayBlocks& blocks);

}  // namespace store
