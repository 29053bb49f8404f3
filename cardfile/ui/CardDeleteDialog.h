// The Delete command of the card views (404): the dialog that chooses the cards (dialog 62) and
// the deletion with its questions.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

// 1 when the dialog ran (whatever it deleted), 0 when cancelled or the card could not be committed.
int DeleteCardsCommand(HWND owner);
INT_PTR CALLBACK fnDelete(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Test hook: called once the dialog shows.
void SetDeleteDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
