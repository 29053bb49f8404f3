// Undo of a day change: the pane remembers the day's pending journal record (or that it had
// none) before the change, and points the day's entry back at it to undo.
#pragma once

#include "store/DayRecord.h"

#include <cstdint>
#include <string>

namespace store {

// The journal offset of the day's pending record with its length, or 0 with length 0 when the
// day is not pending; -2 when the data file cannot be opened or lacks the day's year.
std::int32_t GetPendingDayEntry(const std::string& basePath, std::int32_t dateOrKey,
                                std::int32_t& length, int kind);
// Length above 0 makes the day pending at that journal record (which must lie in the journal),
// 0 clears pending and the journal pair, a negative length rewrites the entry unchanged.
// 1, or -2 when the data file cannot be opened, the year is missing or the record is not there.
int SetPendingDayRecord(const std::string& basePath, std::int32_t dateOrKey, std::int32_t journalOffset,
                        std::int32_t length, int kind);
// Reads an undo pair back into the blocks: length 0 reads the day's saved record (the second
// argument is the date or key), a negative offset gives an empty day, else the journal record.
// 1, 0, -1, -2, and -3 for a kind without day records.
int ReadDayRecordAt(const std::string& basePath, std::int32_t offsetOrDate, std::int32_t length,
                    DayBlocks& blocks, int kind);

}  // namespace store
