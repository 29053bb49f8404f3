// The to-do pane's year: five lists of 96 rows shown as rows 0-479. Mapping rows to lists, the
// room left below a row, and the whole year's sort written list by list through the journal,
// always under the year the lists were read for.
#pragma once

#include "panes/ItemOrdering.h"
#include "platform/maker/TimeTypes.h"
#include "store/DayRecord.h"

#include <array>
#include <string>

namespace panes {

inline constexpr int kToDoLists = 5;
inline constexpr int kToDoRows = kToDoLists * 96;

struct ToDoRowPlace {
  int list = 0;  // 0-4
  int slot = 0;  // 0-95
};
ToDoRowPlace ToDoRowPlaceOf(int row);
// How many of `count` rows fit from `first` to the year's last row.
int ToDoRowsRoom(int first, int count);

using ToDoYearLists = std::array<store::DayBlocks, kToDoLists>;

// Reads the five lists of a year (years since 1900): 1, or the first negative read answer.
int ReadToDoYear(const std::string& basePath, int yearKey, ToDoYearLists& lists);
// Sorts the whole year by the settings' keys; 1 when the order changed (the lists rebuilt).
int SortToDoYear(ToDoYearLists& lists, const ItemSortSettings& settings, TimeValue now);
// Writes the lists of that year through the journal: 1, or the first failing write's answer.
int WriteToDoYear(const std::string& basePath, int yearKey, const ToDoYearLists& lists);
// Writes only the lists that differ from `stored` (what the store held when they were read or
// last written), which then follows each list written: 1, or the first failing write's answer.
// Lists the user never touched are left as the store has them.
int WriteChangedToDoLists(const std::string& basePath, int yearKey, const ToDoYearLists& lists, ToDoYearLists& stored);
// The pair of lists that holds the first of `visible` rows from `first` (0-3), and whether rows
// `first` to `first` + `visible` lie in the pair from `pair`.
int ToDoListPairOf(int first);
bool ToDoRowsInPair(int pair, int first, int visible);

}  // namespace panes
