/*
 * Rearranges the tabs in two passes: the whole order is checked before any record moves, so a
 * refused one has touched nothing.
 */
#include "cardfile/CardfileSetOrder.h"

#include <utility>

namespace card {

bool ReorderCardfileSet(CardfileSet& set, const std::vector<int>& order) {
  const int count = static_cast<int>(set.records.size());
  if (static_cast<int>(order.size()) != count) return false;
  std::vector<bool> seen(static_cast<std::size_t>(count), false);
  for (int r : order) {
    if (r < 0 || r >= count || seen[static_cast<std::size_t>(r)]) return false;
    seen[static_cast<std::size_t>(r)] = true;
  }
  std::vector<CardfileSetRecord> records;
  records.reserve(set.records.size());
  int current = set.current;
  for (int i = 0; i < count; ++i) {
    // The current index follows its record: with current 2 and order {2, 0, 1} the match comes at
    // i = 0, so current becomes 0.
    if (order[static_cast<std::size_t>(i)] == set.current) current = i;
    records.push_back(std::move(set.records[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]));
  }
  set.records = std::move(records);
  set.current = current;
  return true;
}

}  // namespace card
