// The reorder dialog (command 408): the user takes the fields one by one into a new order,
// which every card then follows.
#pragma once

#include <functional>
#include <vector>

#include "platform/win/Windows.h"

namespace card {

// order[i] = the old number of the field that goes to place i; empty when cancelled.
std::vector<int> RunReorderFieldsDialog(HWND owner);
// Command 408: the dialog, then the cards rewritten in the new order. 1 when they were.
int ReorderFieldsCommand(HWND owner);
INT_PTR CALLBACK ReorderFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Test hook: called once the dialog shows.
void SetReorderDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
