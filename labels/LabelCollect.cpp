/*
 * Turns the chosen cards into label texts and a label index. The layout is classified first, and
 * that result decides whether the index is kept by key or in card order. The merged texts go to
 * the scratch file, and only their references stay in memory, one block per label.
 */
#include "labels/LabelCollect.h"

#include "cardfile/CardText.h"

namespace labels {

int ClassifyCardLayout(const std::vector<LayoutElement>& layout, int sortField, std::string_view sortFieldName,
                       std::string_view indexFieldName) {
  if (layout.empty()) return 0;
  bool fieldList = false;
  for (const auto& e : layout) fieldList |= e.kind == kKindFieldList;
  if (!fieldList) return 1;
  if (sortField >= 0 && card::CompareNoCase(sortFieldName, indexFieldName) != 0) return 3;
  return 2;
}

bool CollectLabelTexts(const std::vector<std::string>& cardTexts, const std::vector<LayoutElement>& layout,
                       int classification, const CollectOptions& o, LabelScratchFile& scratch, CollectedLabels& out) {
  out = CollectedLabels{};
  std::vector<const LayoutElement*> lists;
  for (const auto& e : layout)
    if (e.kind == kKindFieldList) lists.push_back(&e);
  out.fieldLists = static_cast<int>(lists.size());
  // A key is taken even when nothing is sorted, because the group and heading letters come from
  // it.
  const int keyField = o.sortField >= 0 ? o.sortField : o.indexField;
  for (const std::string& text : cardTexts) {
    if (text.empty() && o.skipEmptyCards) continue;
    const auto fields = SplitCardFields(text, o.fieldCount);
    for (int copy = 0; copy < std::max(o.labelsPerCard, 1); ++copy) {
      const std::size_t mark = out.refs.size();
      bool anyField = false;
      for (const LayoutElement* list : lists) {
        const MergedFieldList merged = MergeFieldList(*list, fields, o.skipEmptyLines);
        anyField |= merged.anyField;
        MergedTextRef ref;
        // A failed write leaves out partly filled, so the caller must not print from it.
        if (!scratch.Write(merged.text, ref)) return false;
        out.refs.push_back(ref);
      }
      // A layout without field lists prints the same label for every card: never "empty".
      if (o.skipEmptyCards && !anyField && !lists.empty()) {
        // Takes back the references of this empty label so that label number times fieldLists
        // still finds the right block; texts already written stay in the scratch file unused.
        out.refs.resize(mark);
        continue;
      }
      LabelIndexEntry entry;
      // The number is the label's place in refs, and it stays with the entry when sorting moves
      // it.
      entry.label = out.Count();
      entry.key = SortKeyOf(fields, keyField);
      entry.letter = GroupLetterOf(entry.key, o.japanese);
      AddLabelIndexEntry(out.index, classification == 3, std::move(entry));
    }
  }
  return true;
}

}  // namespace labels
