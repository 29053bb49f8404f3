// The priority picker: a letter A-C and a number 1-6. A PriorityCode holds the letter (1-3) in
// its low word and the number (1-6) in its high word; 0 means no letter-and-number priority.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"

namespace panes_ui {

INT_PTR CALLBACK PriorityDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 after OK with the code rewritten, 0 after Cancel with it unchanged.
int RunPriorityDialog(HWND owner, std::uint32_t* code);

}  // namespace panes_ui
