// The named margin set dialog (template 199): add, change and delete sets of four margins. It
// edits the shared sets in memory; the pocket-planner dialog saves them.
#pragma once

#include "platform/win/Windows.h"

namespace print::planner {

INT_PTR CALLBACK MarginSetDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RunMarginSetDialog(HWND owner);

}  // namespace print::planner
