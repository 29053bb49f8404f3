// What the card book asks of the card commands: moving cards to another cardfile of the set (a
// drop on a cardfile tab). Deleting is CardDelete.h.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

// Moves (or, after a Move dialog chose it, copies) the dragged cards (the selection, or the
// current card) to the cardfile of tab `tab`, pairing the fields by name or through the
// field-matching dialog; that cardfile then becomes the open one. 1 when cards went over.
int MoveCardsToCardfileTab(int tab, bool selection);
// Whether a drop copies rather than moves (the choice the Move dialog leaves behind).
void SetCardDropCopies(bool copies);

// The Move dialog's choice of cards.
inline constexpr int kMoveCurrent = 450, kMoveMarked = 451, kMoveSelected = 452, kMoveAll = 472;
// Moves or copies the cards of the last chosen scope to record `target` of the set.
int MoveCardsToCardfile(int target);
// Command 415: the Move dialog (template 1053), then the move. Beeps with fewer than two cardfiles.
int MoveCardsCommand(HWND owner);
INT_PTR CALLBACK MoveCardDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void SetMoveDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
