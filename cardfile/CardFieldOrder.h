// Reordering the cardfile's fields as the user does it: the card being edited is committed
// first, the step can be undone once, and the layouts and the phone field keep naming the same
// fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

// Stores the card being edited before an operation that rewrites cards. The card window
// installs its own; until then no card is being edited and there is nothing to store (1).
void SetCommitCurrentCard(std::function<int()> commit);
int CommitCurrentCard();

// The undo of a field reorder: which cardfile, how many cards it held, and the order applied.
struct FieldOrderUndo {
  bool held = false;
  std::string cardfile;
  int cardCount = 0;
  std::vector<int> order;  // order[i] = old number of the field put at position i
};

void ClearFieldOrderUndo(FieldOrderUndo& undo);
// True when the record can be undone on this cardfile now.
bool CanUndoFieldOrder(const OpenCardfileState& st, const FieldOrderUndo& undo);

// Commits the current card, records the undo, rewrites every card and the field names in the
// new order and renumbers the layouts. 1 on success; 0 when the commit, the rewrite or the
// layout renumbering failed (a failed rewrite changes nothing and leaves no undo behind).
int ReorderFieldsWithUndo(OpenCardfileState& st, const std::vector<int>& order, FieldOrderUndo& undo);

// Puts the fields back in the order they had before the recorded reorder. Does nothing (0) and
// keeps the record when it belongs to another cardfile, the card count or field count differ.
int UndoFieldOrder(OpenCardfileState& st, FieldOrderUndo& undo);

}  // namespace card
