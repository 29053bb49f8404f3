// Checks and copies of stored day records, and the repairs that keep a store readable after a
// lost journal or a damaged directory.
#pragma once

#include "store/DayIndex.h"
#include "store/StoreIo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

enum class RecordCheck { Damaged = 0, Sound = 1, Short = 2, None = 3 };

// 2 (Short) for a length of 96 or less; else 1 (Sound) when the text holds at least 96 TABs,
// 0 (Damaged) when fewer.
RecordCheck CountsAsDayRecord(std::string_view text);
// Looks at one copy of an entry's record (the main copy in the data file, or the journal copy):
// None for length 0, Short for 96 or less, Damaged when the file cannot give it whole or it holds
// too few TABs, Sound otherwise. `text` receives a sound record's bytes when asked for.
RecordCheck CheckStoredDayRecord(const StoreIo& file, const DayEntry& entry, bool mainCopy,
                                 std::string* text = nullptr);
// Appends the chosen copy of the record to `destination` (the bytes of a file being built) and
// makes the entry describe it there, with pending and the journal pair cleared. A length of 0
// changes nothing (1); an unreadable record gives 0.
int CopyStoredDayRecord(std::string& destination, const StoreIo& source, DayEntry& entry, bool mainCopy);
// Copies the main copy unless it is damaged, in which case the entry is emptied at the end of
// the destination. 1.
int CopyOrDropDayRecord(std::string& destination, const StoreIo& source, DayEntry& entry);
// An empty entry whose data offset is the destination's end.
void EmptyDayEntry(DayEntry& entry, std::int64_t destinationEnd);

// Clears pending and the journal pair of every entry of a loaded year block of `count` entries;
// true when one changed.
bool ClearPendingEntries(std::string& block, int count);
// Clears every pending entry of the data file (its journal is lost). 1, or 0 when the year
// directory was damaged and has been repaired instead, -2 when the file cannot be read.
int ResetStalePendingEntries(StoreIo& data, int kind);
// Keeps only the directory entries of years 70-199 whose block lies in the file, moved to the
// front, and zeroes the rest; writes the directory back. True when it was written.
bool RepairYearDirectory(StoreIo& data, int kind);

// Inserts a value into a list kept in descending order without repeats: the position where it
// went, or 0 when it was present already (or went to the front).
int InsertYearDescending(std::vector<int>& years, int value);

}  // namespace store
