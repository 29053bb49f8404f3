// The order of the cardfile tabs: the set's records rearranged as the user ordered them.
#pragma once

#include <vector>

#include "cardfile/CardfileSet.h"

namespace card {

// order[i] = the record that goes to place i. False (and the set unchanged) unless the order
// names every record exactly once. The current cardfile stays current at its new place.
bool ReorderCardfileSet(CardfileSet& set, const std::vector<int>& order);

}  // namespace card
