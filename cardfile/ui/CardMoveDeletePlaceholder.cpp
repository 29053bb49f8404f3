// Placeholders: the delete and move commands come with the card features; they beep and change
// nothing.
#include "cardfile/ui/CardMoveDelete.h"

#include "platform/win/Windows.h"

namespace card {

int DeleteChosenCards(int) {
  MessageBeep(0);
  return 0;
}

int MoveCardsToCardfileTab(int, bool) {
  MessageBeep(0);
  return 0;
}

}  // namespace card
