// What the card book asks of the card commands: moving cards to another cardfile of the set (a
// drop on a cardfile tab). Until it is built the placeholder beeps. Deleting is CardDelete.h.
#pragma once

namespace card {

// Moves the dragged cards (the selection, or the current card) to the cardfile of tab `tab`.
int MoveCardsToCardfileTab(int tab, bool selection);

}  // namespace card
