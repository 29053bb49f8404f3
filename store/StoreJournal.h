// The store journal: day records appended one after another, with no header; only the data
// file's pending day entries point into it.
#pragma once

#include "store/DayRecord.h"
#include "store/StoreIo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// Appends the day's text to the journal: 1, -2 file error, -99 not enough space.
int AppendDayText(std::int32_t& offset, std::int32_t& length, StoreIo& journal, const DayBlocks& blocks,
                  const std::string& drive, int kind);
// Appends raw record bytes: 1, -2, or -99 when the disk was full.
int AppendJournalRecord(std::int32_t& offset, StoreIo& journal, std::string_view record);
// Removes a record just appended at `offset` that no entry came to point at.
void DropJournalRecord(StoreIo& journal, std::int32_t offset);
// Marks the day entry at `position` pending at the journal record, keeping its data pair: 1, -2,
// -99 when the disk was full.
int SetPendingDayEntry(StoreIo& data, std::int64_t position, std::int32_t journalOffset,
                       std::int32_t journalLength);
// The slot engine's append of one serialized UTC day of the schedule: 1, -2, or -99 when the
// disk was full. A failed append leaves the journal as it was.
int AppendStoredDay(StoreIo& data, StoreIo& journal, std::string_view record, int yearKey, int dayIndex);

}  // namespace store
