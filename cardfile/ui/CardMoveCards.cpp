// Moving the cards of the open cardfile into another cardfile of the set.
#include <algorithm>
#include <string>
#include <vector>

#include "cardfile/CardCommit.h"
#include "cardfile/CardMove.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookCommands.h"
#include "cardfile/ui/CardListSelection.h"
#include "cardfile/ui/CardMatchFieldDialog.h"
#include "cardfile/ui/CardMoveDelete.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {

inline constexpr unsigned kMsgReadOnlyTransfer = RID_STRING(2710);
inline constexpr unsigned kMsgSameCardfile = RID_STRING(2711);

bool g_copies = false;  // a drop moves unless the last Move dialog chose copying

std::string FileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SetCardDropCopies(bool copies) { g_copies = copies; }

int MoveCardsToCardfileTab(int tab, bool selection) {
  CardfileSet& set = TheCardfileSet();
  OpenCardfileState& st = OpenCardfile();
  const bool move = !g_copies;
  if (move && st.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyTransfer);
    return 0;
  }
  if (!CommitCardOnScreen()) return 0;
  if ((st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder)) || st.fieldCount == 0) return 0;
  if (tab < 0 || tab >= static_cast<int>(set.records.size())) return 0;
  if (tab == set.current) {
    ShowMessageFromTable(kMsgSameCardfile);
    return 0;
  }
  if (!LoadCardfileOfSet(set, st, tab)) return 0;
  OpenCardfileState target;
  RestoreCardfileState(target, set.records[tab]);
  if (target.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyTransfer);
    return 0;
  }
  std::vector<int> cards;
  if (selection && !CardSelection().Empty()) cards = CardSelection().Rows();
  else cards.push_back(st.currentCard);
  const bool targetPlaceholder = target.CardCount() == 1 && (target.index[0].flags & kEntryPlaceholder);
  if ((targetPlaceholder ? 0 : target.CardCount()) + static_cast<int>(cards.size()) > kMaxCards) {
    ShowMessageFromTable(kMsgTooManyCards);
    return 0;
  }
  FieldMatchRequest request;
  if (!ReadFieldNames(st, request.sourceNames) || !ReadFieldNames(target, request.targetNames)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return 0;
  }
  request.sourceCount = st.fieldCount;
  request.targetCount = CountTextLines(request.targetNames);
  request.map = PairFieldsByName(request.sourceNames, request.sourceCount, request.targetNames, request.targetCount);
  request.sourceTitle = FileTitle(st.path);
  request.targetTitle = FileTitle(target.path);
  if (request.targetCount > 0 && !EverySourceFieldPaired(request.map, request.sourceCount) &&
      !RunMatchFieldDialog(CardBookWindow(), request))
    return 0;
  if (!CopyCardsIntoCardfile(st, target, cards, request.map, move)) return 0;
  StoreCardfileState(target, set.records[tab]);
  StoreCardfileState(st, set.records[set.current]);
  ClearListSelection();
  if (!SwitchCardfileTab(tab)) RefreshCardBook();
  return 1;
}

}  // namespace card
