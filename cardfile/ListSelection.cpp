/*
 * Keeps the chosen rows sorted and unique, so that lookups, toggles and removals can use binary
 * search. Toggle sets or clears the anchor, and SelectRange builds its run from it.
 */
#include "cardfile/ListSelection.h"

#include <algorithm>
#include <cstdlib>

namespace card {

void ListSelection::Reserve(std::size_t entries) {
  if (entries <= capacity_) return;
  rows_.reserve(entries);
  capacity_ = entries;
}

bool ListSelection::IsSelected(int row) const { return std::binary_search(rows_.begin(), rows_.end(), row); }

void ListSelection::Toggle(int row) {
  if (capacity_ == 0) Reserve(kStep);
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
  if (at != rows_.end() && *at == row) {
    rows_.erase(at);
    anchor_ = -1;
    return;
  }
  // With 48 rows nothing is reserved, as 49 is below 50; with 49 rows the array grows to (0 + 2) *
  // 50 = 100.
  const std::size_t count = rows_.size();
  // The array grows a step ahead of need: once the next row would fill the present step.
  if (count + 1 >= (count / kStep + 1) * kStep) Reserve((count / kStep + 2) * kStep);
  rows_.insert(std::lower_bound(rows_.begin(), rows_.end(), row), row);
  anchor_ = row;
}

bool ListSelection::SelectRange(int row, int current) {
  if (capacity_ == 0) Reserve(kStep);
  const bool wasEmpty = rows_.empty();
  if (wasEmpty || anchor_ < 0) {
    rows_.clear();
    anchor_ = current;
  }
  // From anchor 12 to row 5 there are 7 + 1 = 8 rows, whichever end is lower.
  const std::size_t n = static_cast<std::size_t>(std::abs(row - anchor_)) + 1;
  if (n >= (rows_.size() / kStep) * kStep + kStep) Reserve((n / kStep + 1) * kStep);
  rows_.clear();
  for (int r = std::min(row, anchor_); r <= std::max(row, anchor_); ++r) rows_.push_back(r);
  return wasEmpty;
}

void ListSelection::RemoveRows(const std::vector<int>& removed) {
  std::vector<int> kept;
  kept.reserve(rows_.size());
  for (int r : rows_) {
    if (std::binary_search(removed.begin(), removed.end(), r)) continue;
    // The count of removed rows below r is how far it moves up: with 2 and 5 removed, row 7
    // becomes 5.
    const auto before = std::lower_bound(removed.begin(), removed.end(), r) - removed.begin();
    kept.push_back(r - static_cast<int>(before));
  }
  rows_ = std::move(kept);
}

}  // namespace card
