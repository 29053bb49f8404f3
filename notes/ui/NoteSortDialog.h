// The sort options box and the sort command.
#pragma once

#include "platform/win/Windows.h"

#include <cstdint>

namespace notes {

INT_PTR CALLBACK NoteSortDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The box over `owner` for a folder of `folderFlags`: the sort flags, 0 when cancelled.
int RunNoteSortDialog(HWND owner, std::uint8_t folderFlags);
// Command 4117.
int SortCommand();

}  // namespace notes
