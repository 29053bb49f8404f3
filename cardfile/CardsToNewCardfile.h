// The cards that a text search, a query or an extract finds, copied into a new untitled
// cardfile that takes the open cardfile's field names, layout and index definition and opens as
// a new tab. The cardfile that was open stays in the set as it was.
#pragma once

#include <string>
#include <vector>

#include "cardfile/CardfileSet.h"

namespace card {

inline constexpr int kScopeIndexLines = 1, kScopeCardText = 2, kScopeMarked = 8, kScopeSelected = 16;

// queryFlag 0: scope 1 index lines containing the search text, 2 card texts containing it, 8
// the marked cards (containing it when it is given), 16 the `selected` cards in their order.
// queryFlag 1: scope 1 the extract between the search text's two bounds (tab-separated), 2 the
// cards the query matches. 1 when a new cardfile was made and opened; 0 with nothing changed.
int CardsToNewCardfile(CardfileSet& set, OpenCardfileState& st, int queryFlag, int scope,
                       const std::vector<int>& selected = {});

}  // namespace card
