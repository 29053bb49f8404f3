// The files of a planner store: their names, the day lookup in a data file, and the creation
// of data files and year blocks.
#pragma once

#include "store/DayIndex.h"
#include "platform/maker/TimeTypes.h"
#include "store/StoreIo.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// Fills the data-file name and/or the journal name of a kind for the calendar at basePath (its
// folder and calendar name, without extension). A kind without files empties both; false then.
bool StoreFileNames(std::string* dataName, std::string* journalName, std::string_view basePath,
                    int kind);
std::string CurrentStoreTag(int kind);
std::string OlderStoreTag(int kind);

// The key a date (or, for the to-do store, the passed key) is filed under. False when the key
// is not one the store can hold: a to-do list outside 0-4 or a year outside 1980-2029.
bool StoreDayKey(std::int32_t dateOrKey, int kind, DayKey& key);
// The to-do store's key of a year (years since 1900) and list number.
constexpr std::int32_t ToDoKey(int yearKey, int list) { return (yearKey << 16) | list; }

// Where a day's current record lies.
struct DayLocation {
  bool inJournal = false;
  std::int64_t offset = 0;
  std::int32_t length = 0;
};

// Reads the directory of a data file after checking its tag. 1, 0 when the header is not the
// kind's current tag, -2 when the file is too short to hold a directory.
int ReadStoreIndex(const StoreIo& data, int kind, YearDirectory& dir);
// True when a year block of the kind at `offset` lies wholly inside a file of `fileSize` bytes.
bool YearBlockInFile(std::int64_t fileSize, std::int64_t offset, int kind);
// The file offset of the day entry of a key, -1 when its year has no sound block.
std::int64_t DayEntryPosition(const YearDirectory& dir, std::int64_t fileSize, const DayKey& key,
                              int kind);
bool ReadDayEntryAt(const StoreIo& data, std::int64_t position, DayEntry& entry);
bool WriteDayEntryAt(StoreIo& data, std::int64_t position, const DayEntry& entry);

// Finds the record of a day (kinds 13002-13004): 1 found (out names the file and range), 0 none,
// -2 file error. An unrecognised header closes `data`. With preferJournal a pending day is read
// from the journal; a pending entry whose journal is not open is cleared in place.
int LocateDayEntry(std::int32_t dateOrKey, DayLocation& out, StoreIo& data, const StoreIo* journal,
                   int kind, bool preferJournal);
// The schedule's lookup by UTC date: 1 found, 0 none; inDataFile tells which file holds it.
int FindStoredDay(const StoreIo& data, TimeValue utcDate, std::int64_t& offset, std::int32_t& length,
                  bool& inDataFile);

// A new data file of only the tag header and an empty directory (626 bytes): 1 or -2.
int CreateEmptyIndexFile(const std::string& name, int kind);
// A whole new data file whose one block marks the day pending at the journal record; written
// beside and put in place atomically. 1, -2, -3 for a bad key, -99 without space.
int CreateDataFileWithDay(const std::string& dataName, std::int32_t dateOrKey,
                          std::int32_t journalOffset, std::int32_t journalLength, int kind);
// Appends a block for the key's year (block first, then its directory entry) with the day
// pending. 1, -2 (no free directory entry or a failed write), -99 without space (when testSpace).
int AddYearBlock(StoreIo& data, const DayKey& key, std::int32_t journalOffset,
                 std::int32_t journalLength, const std::string& drive, int kind, bool testSpace = true);
// The schedule's form (kind 13001), without the free-space test.
int AddStoredYearBlock(StoreIo& data, int yearKey, int dayIndex, std::int32_t journalOffset,
                       std::int32_t journalLength, int kind);
// The schedule's tag header with an empty directory, or the tag alone: 1 or -2.
int WriteCalendarHeader(StoreIo& data);
int WriteCalendarTag(StoreIo& data);

// Opens a kind's data file for reading and writing (for reading when it is read-only) and, when
// its header is not the current tag, hands it to the older-form converters and reopens it.
// A closed StoreIo when it cannot be opened.
StoreIo OpenCurrentDataFile(const std::string& dataName, int kind);

// Set when a lookup handed a file to the older-form converters; reading clears it.
bool TakeStoreConvertedFlag();
// The per-kind flags that make the first read of a store without journal reset its stale
// pending entries.
void ClearJournalCheckedFlags();
// True the first time it is asked for a kind since the flags were cleared.
bool MarkJournalChecked(int kind);
// Whether it was asked since, without asking.
bool JournalChecked(int kind);

// The calendar whose stores are open (its base path), for the operations that act on it.
void SetOpenCalendarBasePath(std::string basePath);
const std::string& OpenCalendarBasePath();

}  // namespace store
