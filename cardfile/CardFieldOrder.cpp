#include "cardfile/CardFieldOrder.h"

#include "cardfile/CardLayoutRemap.h"
#include "cardfile/CardSort.h"

namespace card {
namespace {
std::function<int()> g_commit;

// -1 when the cards were not rewritten (nothing changed), 0 when they were but the layouts
// could not be renumbered, 1 when both were done.
int ApplyOrder(OpenCardfileState& st, const std::vector<int>& order) {
  const int oldFieldCount = st.fieldCount;
  std::vector<std::uint32_t> map = ReorderCardFields(st, order);
  if (map.empty()) return -1;
  return RemapLayoutFieldIds(st, map, oldFieldCount);
}
}  // namespace

void SetCommitCurrentCard(std::function<int()> commit) { g_commit = std::move(commit); }

int CommitCurrentCard() { return g_commit ? g_commit() : 1; }

void ClearFieldOrderUndo(FieldOrderUndo& undo) { undo = FieldOrderUndo{}; }

bool CanUndoFieldOrder(const OpenCardfileState& st, const FieldOrderUndo& undo) {
  return undo.held && IsCurrentCardfilePath(st, undo.cardfile) && st.CardCount() == undo.cardCount &&
         static_cast<int>(undo.order.size()) == st.fieldCount;
}

int ReorderFieldsWithUndo(OpenCardfileState& st, const std::vector<int>& order, FieldOrderUndo& undo) {
  if (!CommitCurrentCard()) return 0;
  // The reorder checks the order and the disk space itself and changes nothing when it fails;
  // the previous undo then stays as it was.
  const int done = ApplyOrder(st, order);
  if (done < 0) return 0;
  undo.held = true;
  undo.cardfile = st.path;
  undo.cardCount = st.CardCount();
  undo.order = order;
  return done;
}

int UndoFieldOrder(OpenCardfileState& st, FieldOrderUndo& undo) {
  if (!CanUndoFieldOrder(st, undo)) return 0;
  if (!CommitCurrentCard()) return 0;
  // The inverse order rewrites the cards as new records, so cards edited since the reorder keep
  // their edits and the undo survives a crash like any other rewrite.
  std::vector<int> inverse(undo.order.size());
  for (std::size_t i = 0; i < undo.order.size(); ++i) inverse[static_cast<std::size_t>(undo.order[i])] = static_cast<int>(i);
  const int done = ApplyOrder(st, inverse);
  if (done < 0) return 0;
  ClearFieldOrderUndo(undo);
  return done;
}

}  // namespace card
