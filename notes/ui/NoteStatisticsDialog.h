// The Statistics box (4519) of the current note's body, and the count of the pages the body
// fills when printed.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// Pages the editor's text fills on the current printer; 1 without a printer or text.
int CountNotePages(HWND body);
INT_PTR CALLBACK GetStatisticsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Command 4172: the box over the main window; the focus comes back.
int StatisticsCommand();

}  // namespace notes
