// The rows chosen in a book's list besides the current one: Ctrl-click adds or removes a row,
// Shift-click chooses the run from the anchor. The rows are kept sorted, without duplicates, in
// an array that grows in steps of 50 entries and never shrinks.
#pragma once

#include <cstddef>
#include <vector>

namespace card {

class ListSelection {
 public:
  static constexpr std::size_t kStep = 50;

  int Count() const { return static_cast<int>(rows_.size()); }
  bool Empty() const { return rows_.empty(); }
  const std::vector<int>& Rows() const { return rows_; }
  // Room of the array; 0 until the first row is chosen.
  std::size_t Capacity() const { return capacity_; }
  int Anchor() const { return anchor_; }
  void SetAnchor(int row) { anchor_ = row; }
  bool IsSelected(int row) const;

  // Adds the row (it becomes the anchor) or removes it (the anchor becomes -1).
  void Toggle(int row);
  // The rows from the anchor to `row`, both included, replace the selection. With an empty
  // selection, or after the anchor left it, the anchor becomes `current` first. True when the
  // selection was empty before (only the new run needs drawing), false when the whole list does.
  bool SelectRange(int row, int current);
  // Empties the selection; the anchor stays.
  void Clear() { rows_.clear(); }
  // Cards were removed (old numbers, ascending): they leave the selection and later rows move up.
  void RemoveRows(const std::vector<int>& removed);

 private:
  void Reserve(std::size_t entries);
  std::vector<int> rows_;
  std::size_t capacity_ = 0;
  int anchor_ = -1;
};

}  // namespace card
