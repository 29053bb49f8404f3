// Merging the chosen cards of a run: every label's field-list texts go to the scratch file,
// and each label gets its sort key and letter in the label index, in printing order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/LabelMerge.h"
#include "labels/LabelScratchFile.h"

namespace labels {

// 0 the layout has no elements, 1 no field list (every card prints the same label), 2 field
// lists, 3 field lists and a sort field that is not the card file's index field.
int ClassifyCardLayout(const std::vector<LayoutElement>& layout, int sortField, std::string_view sortFieldName,
                       std::string_view indexFieldName);

struct CollectOptions {
  int fieldCount = 0;        // the card file's fields
  int sortField = -1;        // -1: the card file's order
  int indexField = 0;        // the card file's first index field
  int labelsPerCard = 1;
  bool skipEmptyLines = true;
  bool skipEmptyCards = false;
  bool japanese = false;     // keys in Shift-JIS
};

struct CollectedLabels {
  int fieldLists = 0;                 // kind-2 elements of the layout
  std::vector<MergedTextRef> refs;    // label × fieldLists
  std::vector<LabelIndexEntry> index; // printing order

  int Count() const { return static_cast<int>(index.size()); }
  const MergedTextRef* RefsOf(int label) const { return refs.data() + static_cast<std::size_t>(label) * fieldLists; }
};

// Merges `cardTexts` in the given order. False on a short write to the scratch file (the run
// then prints nothing).
bool CollectLabelTexts(const std::vector<std::string>& cardTexts, const std::vector<LayoutElement>& layout,
                       int classification, const CollectOptions& o, LabelScratchFile& scratch, CollectedLabels& out);

}  // namespace labels
