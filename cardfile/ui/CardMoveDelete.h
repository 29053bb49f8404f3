// What the card book asks of the card commands: moving cards to another cardfile of the set (a
// drop on a cardfile tab). Deleting is CardDelete.h.
#pragma once

namespace card {

// Moves (or, after a Move dialog chose it, copies) the dragged cards (the selection, or the
// current card) to the cardfile of tab `tab`, pairing the fields by name or through the
// field-matching dialog; that cardfile then becomes the open one. 1 when cards went over.
int MoveCardsToCardfileTab(int tab, bool selection);
// Whether a drop copies rather than moves (the choice the Move dialog leaves behind).
void SetCardDropCopies(bool copies);

}  // namespace card
