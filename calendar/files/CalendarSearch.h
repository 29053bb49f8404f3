// The search of the calendar's entries: texts found without case in the entries and notes of
// the schedule, calls log, day list and to-do lists between two dates, one result line per hit
// with the time value that leads back to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maker/TimeTypes.h"

namespace calfiles {

inline constexpr int kSearchSchedule = 0x1;
inline constexpr int kSearchCalls = 0x10;
inline constexpr int kSearchDayList = 0x100;
inline constexpr int kSearchToDo = 0x1000;
inline constexpr std::size_t kSearchTextMax = 48;

// The byte position of the first place in `text` where `pattern` matches ignoring case
// (characters compared whole, folded by Unicode), trying at most `maxPositions` starting
// characters; npos when none, and always for an empty text or pattern.
std::size_t FindEntryTextNoCase(std::string_view text, std::string_view pattern, std::size_t maxPositions);

struct SearchQuery {
  TimeValue from = 0;
  TimeValue to = 0;
  std::string text;  // in the entries' texts (empty: any)
  std::string note;  // in their notes (empty: any)
  int kinds = 0;
};

struct SearchHit {
  int kind = 0;          // 13001-13004
  TimeValue where = 0;   // the day (or to-do month) at the slot's or item's time, second 1
  std::string line;      // date TAB label TAB [place]: TAB text
};

// The labels of the result lines (kind labels and the item prefix), given by the caller.
struct SearchLabels {
  std::string schedule, calls, dayList, toDo, item;
};

// Walks the stores of the calendar at basePath. `keepGoing` (when given) is asked before each
// hit is added; a false answer ends the search.
std::vector<SearchHit> RunCalendarSearch(const std::string& basePath, const SearchQuery& query,
                                         const SearchLabels& labels, std::size_t maxHits = 32767);

// The item data of a day's slot or item n: the day at hour n / 4, minute (n mod 4) x 15, second 1.
TimeValue SearchHitTime(TimeValue day, int n);
// A to-do hit: day 1 of month `list` of the year (since 1900), at item n's time.
TimeValue SearchToDoHitTime(int yearsSince1900, int list, int n);

// Empties the days of one store of the calendar from first to last (to-do lists: every list of
// the years of the two dates). Each written day is checked. The schedule is purged through the
// slot engine. 1 done (also when nothing was there), -2 file error, -99 no space, -1 memory.
int PurgeStoreRange(const std::string& basePath, const std::string& dataFolder, TimeValue first, TimeValue last,
                    int kind);

}  // namespace calfiles
