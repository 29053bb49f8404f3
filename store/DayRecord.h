// Day records of the planner stores: the eight text blocks a pane works on, read from the
// store's data file or journal and written by appending to the journal.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "store/StoreIo.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace store {

// Eight blocks of 12 TAB-ended slot fields; slot n is field n % 12 of block n / 12.
using DayBlocks = std::array<std::string, 8>;

// Makes the blocks an empty day (12 empty fields each) for the day stores; 1.
int ClearDayRecord(DayBlocks& blocks, int kind);
// The summed length of the kind's blocks.
std::size_t GetDayTextLength(const DayBlocks& blocks, int kind);
// The stored form of a day: the block texts one after another.
std::string JoinDayText(const DayBlocks& blocks, int kind);
// Splits a stored record into the blocks: 1, or 0 when the record breaks the rule of its kind
// (the blocks are then an empty day).
int SplitDayText(std::string_view text, DayBlocks& blocks, int kind);
// Reads a whole record of `length` bytes at `offset` and splits it: 1, or 0 for a record that
// is short or damaged (blocks empty).
int ReadWholeDayText(const StoreIo& file, std::int64_t offset, std::int32_t length, DayBlocks& blocks,
                     int kind);

// Reads the day of the calendar at basePath: 1 the day has a record, 0 it has none (the blocks
// are an empty day with emptyWhenMissing, else untouched), -1 memory, -2 file error.
int ReadDayRecord(const std::string& basePath, std::int32_t dateOrKey, DayBlocks& blocks, int kind,
                  bool emptyWhenMissing, bool preferJournal);
// One day of a batch read.
struct DayRead {
  std::int32_t dateOrKey = 0;
  int result = 0;  // as ReadDayRecord gives it
  DayBlocks blocks;
};
// Reads many days of one store in one pass (a range of days, a year's to-do lists): each gets
// what ReadDayRecord would give it. Records lying next to each other in a file are read with
// one call. For the glance, year, search, purge and print readers.
void ReadDayRange(const std::string& basePath, int kind, std::vector<DayRead>& days, bool emptyWhenMissing,
                  bool preferJournal);
// The same on open files (kinds 13002-13004).
int ReadDayBlocks(StoreIo& data, const StoreIo* journal, std::int32_t dateOrKey, DayBlocks& blocks,
                  int kind, bool emptyWhenMissing, bool preferJournal);

// Writes the day by appending it to the journal and marking its entry pending. writeFlag false
// does nothing. 1, -2 file error, -3 a date the store cannot hold (or the schedule's write
// failed), -99 not enough space (then nothing changed).
int WriteDayRecord(const std::string& basePath, std::int32_t dateOrKey, const DayBlocks& blocks,
                   bool writeFlag, int kind);
// The same on open files (kinds 13002-13004); `drive` names the data file for the space test.
int WriteDayBlocks(StoreIo& data, StoreIo& journal, std::int32_t dateOrKey, const DayBlocks& blocks,
                   bool writeFlag, const std::string& drive, int kind);

}  // namespace store
