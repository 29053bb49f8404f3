/*
 * Loads, sorts and saves a to-do year as five day records, each under its own store key, and maps
 * year rows to lists. The load and save loops stop at the first failure, so lists handled before
 * it stay read or written. Sorting changes the lists in memory and leaves saving to the caller.
 */
#include "panes/ToDoYear.h"

#include "panes/DayFieldOrder.h"
#include "store/SlotRanges.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

#include <algorithm>
#include <vector>

namespace panes {

// Rows outside the year are pulled to its nearest row: -1 gives list 0, slot 0, and 500 gives list
// 4, slot 95.
ToDoRowPlace ToDoRowPlaceOf(int row) {
  row = std::clamp(row, 0, kToDoRows - 1);
  return {row / 96, row % 96};
}

// From row 470, 20 rows have room for 10; a start outside the year or a count of 0 or less has
// room for none.
int ToDoRowsRoom(int first, int count) {
  if (first < 0 || first >= kToDoRows || count <= 0) return 0;
  return std::min(count, kToDoRows - first);
}

int ReadToDoYear(const std::string& basePath, int yearKey, ToDoYearLists& lists) {
  for (int k = 0; k < kToDoLists; ++k) {
    const int r = store::ReadDayRecord(basePath, store::ToDoKey(yearKey, k), lists[static_cast<std::size_t>(k)],
                                       store::kToDoKind, true, true);
    if (r < 0) return r;
  }
  return 1;
}

// Sorts records that carry year rows, then rebuilds each list from the fields they point to. Both
// early returns come before the lists are touched.
int SortToDoYear(ToDoYearLists& lists, const ItemSortSettings& settings, TimeValue now) {
  std::vector<ItemSortRecord> records;
  for (int k = 0; k < kToDoLists; ++k)
    if (!BuildSortRecords(lists[static_cast<std::size_t>(k)], records, k * 96, settings, now)) return 0;
  if (!SortRecordRange(records, 0, kToDoRows - 1, settings.ascending != 0)) return 0;
  // The fields are copied first, because a row may come from a list that has already been rebuilt.
  std::vector<std::vector<std::string>> old;
  for (const store::DayBlocks& list : lists) old.push_back(store::DayFields(list));
  for (int k = 0; k < kToDoLists; ++k) {
    std::vector<std::string> fields(96, std::string("\t"));
    for (int j = 0; j < 96; ++j) {
      const int from = records[static_cast<std::size_t>(k * 96 + j)].slot;
      // A record without a valid row leaves its target row empty. A valid one is split back into
      // list and row: 200 is row 8 of list 2.
      if (from < 0 || from >= kToDoRows) continue;
      const std::string& field = old[static_cast<std::size_t>(from / 96)][static_cast<std::size_t>(from % 96)];
      if (FieldHasText(field, store::kToDoKind)) fields[static_cast<std::size_t>(j)] = field;
    }
    store::DayBlocks fresh;
    store::ClearDayRecord(fresh, store::kToDoKind);
    store::SetDayFields(fresh, fields);
    lists[static_cast<std::size_t>(k)] = std::move(fresh);
  }
  return 1;
}

int WriteToDoYear(const std::string& basePath, int yearKey, const ToDoYearLists& lists) {
  for (int k = 0; k < kToDoLists; ++k) {
    const int r = store::WriteDayRecord(basePath, store::ToDoKey(yearKey, k), lists[static_cast<std::size_t>(k)], true,
                                        store::kToDoKind);
    if (r != 1) return r;
  }
  return 1;
}

int WriteChangedToDoLists(const std::string& basePath, int yearKey, const ToDoYearLists& lists, ToDoYearLists& stored) {
  for (int k = 0; k < kToDoLists; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (lists[i] == stored[i]) continue;
    const int r = store::WriteDayRecord(basePath, store::ToDoKey(yearKey, k), lists[i], true, store::kToDoKind);
    if (r != 1) return r;
    // Updated right after each write, so a retry after a later failure skips the lists already
    // saved.
    stored[i] = lists[i];
  }
  return 1;
}

// The upper limit is 3 so that a second list always follows: row 450 lies in list 4 but gives pair
// 3, which covers rows 288-479.
int ToDoListPairOf(int first) { return std::clamp(first / 96, 0, kToDoLists - 2); }

bool ToDoRowsInPair(int pair, int first, int visible) { return pair * 96 <= first && first + visible <= (pair + 2) * 96; }

}  // namespace panes
