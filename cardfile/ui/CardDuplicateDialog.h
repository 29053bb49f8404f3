// Duplicate: the dialog that asks how many copies of the current card to add (1 to 100), and
// the command that adds them.
#pragma once

#include "platform/win/Windows.h"

namespace card {

inline constexpr int kDuplicateCountEdit = 11;

// The number of copies chosen, or 0 when cancelled.
int RunDuplicateCardDialog(HWND owner);
// Command 405: commits the card, asks, then adds the copies (all or nothing).
int DuplicateCardCommand(HWND owner);

}  // namespace card
