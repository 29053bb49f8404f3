// Cards into a new cardfile by text (command 505: dialog 6) and by a range of names
// (command 508: dialog 47).
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

// 1 when a new cardfile was made.
int TextSearchIntoNewCardfile(HWND owner);
int ExtractIntoNewCardfile(HWND owner);
INT_PTR CALLBACK QueryTextDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK IndexExtract(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Test hook: called once either dialog shows.
void SetExtractDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
