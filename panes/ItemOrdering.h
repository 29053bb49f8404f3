// The two orders of the day list and the to-do lists: the fixed day order (filled, open before
// done, by first date, by text) and the user's two-key sort, both rebuilding the day so that
// the items stand in their new slots. Works on day blocks only; no windows.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "store/CalItem.h"
#include "store/DayRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace panes {

// One list's choice of the two-key sort (kept in the pane's settings).
struct ItemSortSettings {
  std::int16_t shownColumn = store::kColumnText;
  std::int16_t firstKey = store::kColumnFirstDate;
  std::int16_t secondKey = store::kColumnText;
  std::int32_t ascending = 1;
  std::int32_t noValueFirst = 0;
  std::int32_t doneLast = 1;
};

// One record of the two-key sort; the to-do list sorts five days of them at once.
struct ItemSortRecord {
  std::uint32_t value1 = 0;
  std::uint32_t value2 = 0;
  char text1[49] = {};
  char text2[49] = {};
  std::uint8_t kind1 = 0;  // 0 number, 1 text
  std::uint8_t kind2 = 0;  // 0x10 number, 0x11 text
  std::int16_t slot = 0;   // base + the slot within its day
};

// Compared fields of the sort flags' low byte, and the direction bit.
inline constexpr int kSortFirstNumber = 0;
inline constexpr int kSortFirstText = 1;
inline constexpr int kSortSecondNumber = 0x10;
inline constexpr int kSortSecondText = 0x11;
inline constexpr int kSortAscending = 0x1000;
inline constexpr int kSortKeyTextLength = 48;
inline constexpr int kDaySortTextLength = 255;

// The fixed day order on a day of the day list: always 1.
int SortStoredDayItems(store::DayBlocks& blocks);
// The text the fixed order compares: the item text cut to 255 bytes on a character boundary.
std::string DaySortText(const std::string& text);

// The two-key sort of one day: 1 when the order changed (the records are then sorted and the
// caller rewrites the day), 0 when nothing moved or a key cannot be sorted.
int SortDayListByKeys(store::DayBlocks& blocks, std::vector<ItemSortRecord>& records,
                      const ItemSortSettings& settings, TimeValue now);
// Rebuilds the day in the records' order (records base .. base + 95): 1.
int RewriteDayInOrder(store::DayBlocks& blocks, const std::vector<ItemSortRecord>& records, int base = 0);
// Fills records base .. base + 95 (growing the vector): 1, or 0 when a slot does not read or a
// key cannot be sorted (13054, 13058, or a first key outside 13050-13059).
int BuildSortRecords(store::DayBlocks& blocks, std::vector<ItemSortRecord>& records, int base,
                     const ItemSortSettings& settings, TimeValue now);
std::uint32_t NumberKeyValue(const store::CalItem& item, int key, bool noValueFirst, bool ascending,
                             bool doneLast, TimeValue now);
int TextKeyValue(const store::CalItem& item, int key, char out[49], bool noValueFirst, bool ascending,
                 bool doneLast);
int CompareSortRecords(const ItemSortRecord& a, const ItemSortRecord& b, int flags);
int SortRecordsUnordered(const std::vector<ItemSortRecord>& records, int first, int last, int flags);
// Quicksort of first..last with its pending ranges on a bounded explicit stack: 1 when any
// records were exchanged.
int QuickSortRecords(std::vector<ItemSortRecord>& records, int first, int last, int flags);
int EndOfEqualRun(const std::vector<ItemSortRecord>& records, int end, int start);
void SwapSortRecords(std::vector<ItemSortRecord>& records, int i, int j);
// The flags of a whole sort: the first (or second) key's kind with the direction bit.
int SortFlagsFor(const ItemSortRecord& first, bool secondKey, bool ascending);
// Sorts records first..last by the first key, then each run of equal first keys by the second:
// 1 when any record moved.
int SortRecordRange(std::vector<ItemSortRecord>& records, int first, int last, bool ascending);

}  // namespace panes
