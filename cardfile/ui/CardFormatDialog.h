// The field definitions dialog (dialog 26, command 402): add, insert, rename and delete fields
// and choose the index fields; OK applies the result to every card.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

// 0 when the current card could not be committed or the change was refused, else 1.
int RunCardFormatDialog(HWND owner);
INT_PTR CALLBACK fnCardFormat(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void SetCardFormatShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
