// The sort dialog (dialog 1038, command 412): the fields that make the index line, in order,
// and the direction.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace card {

// 0 when the current card could not be committed, else 1.
int RunSortDialog(HWND owner);
// The field definition dialog's use: the dialog edits `definition` over the given names (the
// cards are not re-sorted for it); true when the definition changed.
bool RunSortDialogForNames(HWND owner, const std::vector<std::string>& names, std::string& definition);
INT_PTR CALLBACK SortCardfileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
void SetSortDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
