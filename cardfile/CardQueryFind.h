// Finding the next card that meets the stored query (the query's Find and its Find Next and
// Find Previous).
#pragma once

#include <string>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kQueryDeclined = -1;  // the user chose not to go on past an end
inline constexpr int kQueryNoMatch = -2;

// With `currentFirst` the current card's text as shown (`onScreen`) is tested first. Then the
// other cards in the walk's order, read from their files, and at the end the current card's
// text once more. Returns the matching card, kQueryDeclined or kQueryNoMatch.
int FindQueryCard(const OpenCardfileState& st, const std::string& onScreen, bool currentFirst, bool forward,
                  bool ask = true);

}  // namespace card
