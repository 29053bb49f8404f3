// What the card book asks of the card commands built with the card features: deleting the
// chosen cards (the Delete command's scope dialog and its runs) and moving cards to another
// cardfile of the set (a drop on a cardfile tab). Until those land the placeholders beep.
#pragma once

namespace card {

// Deletes the current card (scope: one card, asking first); 1 when something was deleted.
int DeleteChosenCards(int scope);
// Moves the dragged cards (the selection, or the current card) to the cardfile of tab `tab`.
int MoveCardsToCardfileTab(int tab, bool selection);

}  // namespace card
