// Command 100 (Append): another card file's cards into the open cardfile, with the question how
// duplicates are treated (dialog 1055) and the field-matching dialog; and command 414, the list
// of remembered field pairs (dialog 1052) with its Delete button.
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace card {

// 1 when cards were appended.
int AppendCardfileCommand(HWND owner);
// Dialog 1055: 1 keep the appended cards, 2 keep the existing ones, 0 keep both, -1 cancelled.
INT_PTR CALLBACK RemoveDuplicateDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Command 414: 1 when the remembered pairs were stored anew.
int RunDeleteMatchFieldDialog(HWND owner);
INT_PTR CALLBACK DeleteMatchFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Test hooks: the file the append's file box returns, and a call once dialog 1055 or 1052 shows.
void SetAppendFileBoxForTest(std::function<std::string()> box);
void SetAppendDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
