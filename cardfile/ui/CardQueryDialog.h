// The query dialog (dialog 41) that edits the program's one query, and the command that copies
// the cards it matches into a new cardfile (command 506).
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

inline constexpr int kQueryModeFind = 100, kQueryModeNewCardfile = 200;

// IDOK when the query was stored, 0 on Cancel.
INT_PTR RunQueryDialog(HWND owner, int mode);
INT_PTR CALLBACK QueryDlg(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Command 506: refused while an untitled cardfile exists; the matching cards open as a new tab.
int QueryIntoNewCardfile(HWND owner);
// Command 502: the query dialog, then the first card from the current one that meets it; Find
// Next and Find Previous go on with the query. With no match the dialog comes back.
int FindCardByQuery(HWND owner);
// The next card that meets the query (Find Next and Find Previous in the query's find state).
int FindNextQueryCard(bool currentFirst, bool forward);
// Test hook: called once the dialog shows.
void SetQueryDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
