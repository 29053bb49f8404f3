/*
 * Carries out drops of dragged cards on two icons whose places it learns through hooks. During a
 * drag TrackFrameDropIcon lights the drop icon, and on release the caller passes the target from
 * HitTestFrameDropIcons to DropOnFrameIcon with the drag flags. With no hitTest hook the target is
 * 0, and the caller goes on to its other drop places.
 */
#include "cardfile/ui/CardFrameDrops.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cardfile/CardCommit.h"
#include "cardfile/CardDelete.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "cardfile/ui/CardListSelection.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {

constexpr unsigned kMsgConfirmDelete = RID_STRING(18);
constexpr unsigned kStrNoName = RID_STRING(1696);
constexpr int kTargetPlugIn = 1, kTargetDropIcon = 2;

}  // namespace

// The one shared set of hooks. Both start empty, so they are tested before a call.
FrameDropHooks& TheFrameDropHooks() {
  static FrameDropHooks hooks;
  return hooks;
}

int HitTestFrameDropIcons(HWND window, POINT p) {
  const FrameDropHooks& h = TheFrameDropHooks();
  return h.hitTest ? h.hitTest(window, p) : 0;
}

void TrackFrameDropIcon(HWND window, POINT p) {
  const FrameDropHooks& h = TheFrameDropHooks();
  if (h.highlight) h.highlight(HitTestFrameDropIcons(window, p) == kTargetDropIcon);
}

int DropOnFrameIcon(HWND window, int target, int flags) {
  (void)window;
  OpenCardfileState& st = OpenCardfile();
  if (target == kTargetPlugIn) {
    // The plug-in reads the stored card: only the current card, stored first.
    if (flags & kDragSelection) MessageBeep(0);
    else CommitCurrentCard();
  } else if (target == kTargetDropIcon) {
    // Tested before the kind of drag, so a read-only cardfile refuses both kinds before any
    // question.
    if (st.readOnly) {
      ShowMessageFromTable(kMsgReadOnlyCardfile);
    } else if (flags & kDragSelection) {
      RemoveSelectedCards();
    } else if ((flags & kDragCurrentCard) && CommitCurrentCard()) {
      const std::string noName = CardString(kStrNoName).substr(0, 46);
      const ConfirmCard confirm = [&](const CardIndexEntry& e, bool) {
        const std::string name = e.line[0] ? std::string(e.line) : noName;
        return AskYesNo(kMsgConfirmDelete, name);
      };
      // Read after the commit, so it names the card where the commit left it. The range excludes
      // its end: for card 7 it is 7 to 8.
      const int current = st.currentCard;
      std::vector<int> removed;
      const int deleted = DeleteChosenCards(st, kDeleteCurrent, CardRange{current, current + 1}, confirm, &removed);
      // The look-up list loses the card; later card numbers move down.
      std::sort(removed.rbegin(), removed.rend());
      for (int n : removed) DropLookupHit(n);
      if (deleted > 0) {
        SelectCard(st.currentCard);
        RefreshCardBook();
      }
    }
    // The light goes out whether cards were deleted, kept or refused.
    if (TheFrameDropHooks().highlight) TheFrameDropHooks().highlight(false);
  }
  return 0;
}

}  // namespace card
