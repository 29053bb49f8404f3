// Placeholder: moving cards to another cardfile of the set is not built yet; a drop on a tab beeps
// and changes nothing.
#include "cardfile/ui/CardMoveDelete.h"

#include "platform/win/Windows.h"

namespace card {

int MoveCardsToCardfileTab(int, bool) {
  MessageBeep(0);
  return 0;
}

}  // namespace card
