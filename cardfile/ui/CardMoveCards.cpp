// Moving the cards of the open cardfile into another cardfile of the set.
#include <algorithm>
#include <functional>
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
#include "cardfile/ui/CardfileDialogs.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "cardfile/ui/CardMoveDelete.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {

inline constexpr unsigned kMsgReadOnlyTransfer = RID_STRING(2710);
inline constexpr unsigned kMsgSameCardfile = RID_STRING(2711);

// The Move dialog's choices, kept for the next dialog and for drops on a tab.
bool g_copies = false;  // a drop moves unless the last Move dialog chose copying
// The scope values are also the ids of the dialog's radio buttons, so they go straight into
// CheckRadioButton and IsDlgButtonChecked.
int g_scope = kMoveCurrent;
std::function<void(HWND)> g_shownForTest;
inline constexpr UINT kShownMessage = WM_APP + 1053;
inline constexpr int kCopyBox = 310;

std::string FileTitle(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void SetCardDropCopies(bool copies) { g_copies = copies; }

// The scope has to be set before the call, since MoveCardsToCardfile reads it from g_scope. An
// empty selection falls back to the current card.
int MoveCardsToCardfileTab(int tab, bool selection) {
  g_scope = selection && !CardSelection().Empty() ? kMoveSelected : kMoveCurrent;
  return MoveCardsToCardfile(tab);
}

// Returns 1 once the cards are transferred and 0 when it stops early. The checks, the field
// pairing and its dialog all come before CopyCardsIntoCardfile, so a refusal or a cancelled dialog
// ends the call before any card is transferred.
int MoveCardsToCardfile(int tab) {
  CardfileSet& set = TheCardfileSet();
  OpenCardfileState& st = OpenCardfile();
  const bool move = !g_copies;
  // Only a move takes cards out of the source, so a read-only source can still give copies. A
  // read-only target is refused for both further down.
  if (move && st.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyTransfer);
    return 0;
  }
  if (!CommitCardOnScreen()) return 0;
  // A lone entry with kEntryPlaceholder stands for an empty cardfile, which has nothing to
  // transfer.
  if ((st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder)) || st.fieldCount == 0) return 0;
  if (tab < 0 || tab >= static_cast<int>(set.records.size())) return 0;
  if (tab == set.current) {
    ShowMessageFromTable(kMsgSameCardfile);
    return 0;
  }
  if (!LoadCardfileOfSet(set, st, tab)) return 0;
  // The target is worked on in a state of its own, apart from the open cardfile in st, and goes
  // back into the set through StoreCardfileState.
  OpenCardfileState target;
  RestoreCardfileState(target, set.records[tab]);
  if (target.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyTransfer);
    return 0;
  }
  std::vector<int> cards;
  if (g_scope == kMoveSelected) cards = CardSelection().Rows();
  // The scope is part of the loop condition, so the loop runs for marked and all; for the selected
  // or the current card it ends at once.
  for (int i = 0; i < st.CardCount() && (g_scope == kMoveMarked || g_scope == kMoveAll); ++i)
    if (g_scope == kMoveAll || IsCardMarked(&st.index[i])) cards.push_back(i);
  if (g_scope == kMoveCurrent) cards.push_back(st.currentCard);
  if (cards.empty()) return 0;
  // The target's placeholder does not count against the limit: 3 cards for a cardfile holding only
  // its placeholder count as 3, not 4.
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
  // The fields are paired by name first; the dialog comes into play only if the target has fields
  // and some source field is still without a partner.
  if (request.targetCount > 0 && !EverySourceFieldPaired(request.map, request.sourceCount) &&
      !RunMatchFieldDialog(CardBookWindow(), request))
    return 0;
  if (!CopyCardsIntoCardfile(st, target, cards, request.map, move)) return 0;
  // Both records are stored before the tab switch, while set.current is still the index of the
  // source.
  StoreCardfileState(target, set.records[tab]);
  StoreCardfileState(st, set.records[set.current]);
  // The selection holds row numbers of the source, which can mean other cards after a move.
  ClearListSelection();
  if (!SwitchCardfileTab(tab)) RefreshCardBook();
  return 1;
}

void SetMoveDialogShownForTest(std::function<void(HWND)> shown) { g_shownForTest = std::move(shown); }

INT_PTR CALLBACK MoveCardDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  const OpenCardfileState& st = OpenCardfile();
  switch (msg) {
    case WM_INITDIALOG: {
      FillCardfileListView(dlg, TheCardfileSet().current);
      const bool selected = !CardSelection().Empty();
      // Each opening starts from the selection if there is one, else from the current card. Unlike
      // the copy choice, the last dialog's scope is not taken over.
      g_scope = selected ? kMoveSelected : kMoveCurrent;
      CheckRadioButton(dlg, kMoveCurrent, kMoveAll, g_scope);
      EnableWindow(GetDlgItem(dlg, kMoveMarked), AnyCardMarked(st));
      EnableWindow(GetDlgItem(dlg, kMoveSelected), selected);
      // A read-only cardfile can only give copies.
      CheckDlgButton(dlg, kCopyBox, st.readOnly || g_copies ? BST_CHECKED : BST_UNCHECKED);
      EnableWindow(GetDlgItem(dlg, kCopyBox), !st.readOnly);
      if (g_shownForTest) PostMessageA(dlg, kShownMessage, 0, 0);
      return TRUE;
    }
    case kShownMessage:
      if (g_shownForTest) g_shownForTest(dlg);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wp);
      if (id == kMoveCurrent || id == kMoveMarked || id == kMoveSelected || id == kMoveAll) {
        CheckRadioButton(dlg, kMoveCurrent, kMoveAll, id);
        return TRUE;
      }
      if (id == IDOK) {
        for (int scope : {kMoveCurrent, kMoveMarked, kMoveSelected, kMoveAll})
          if (IsDlgButtonChecked(dlg, scope) == BST_CHECKED) g_scope = scope;
        g_copies = IsDlgButtonChecked(dlg, kCopyBox) == BST_CHECKED;
        if (!g_copies && st.readOnly) {
          ShowMessageFromTable(kMsgReadOnlyTransfer);
          return TRUE;
        }
        const std::vector<int> chosen = ChosenCardfileRecords(dlg);
        if (chosen.empty()) {
          MessageBeep(0);
          return TRUE;
        }
        // The dialog's result is the record index of the first chosen cardfile. 0 is a valid
        // index, so Cancel gives -1 instead.
        EndDialog(dlg, chosen.front());
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, -1);
        return TRUE;
      }
      if (id == kHelpButton) {
        ShowCardHelp(415);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int MoveCardsCommand(HWND owner) {
  // With fewer than two cardfiles in the set there is no other one to move to.
  if (TheCardfileSet().records.size() < 2) {
    MessageBeep(0);
    return 0;
  }
  const INT_PTR target = DialogBoxParamA(CardResources(), MAKEINTRESOURCEA(RID_DIALOG(1053)), owner, MoveCardDlgProc, 0);
  if (target < 0) return 0;
  return MoveCardsToCardfile(static_cast<int>(target));
}

}  // namespace card
