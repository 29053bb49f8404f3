// Find Next and Find Previous over the index lines (or the marks) of the open cardfile: the walk
// from the current card, the question at either end whether to go on from the other end, and
// the warning when nothing was found.
#pragma once

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kFindIndexLines = 1;
inline constexpr int kFindMarked = 8;

// The next card after (forward) or before the current one whose index line holds the search
// text (mode 1) or that is marked (mode 8); it becomes current. -1 when none: the user declined
// to go on at an end (nothing changes), or nothing matched (the find state falls back to 0 and
// message 97 names the text).
int FindCardByIndexText(OpenCardfileState& st, int mode, bool forward);

}  // namespace card
