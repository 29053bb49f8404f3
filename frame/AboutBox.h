// Help > About (command 805): a modal box with the program's name, version and build date and
// the folders of the user's files and settings.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

inline constexpr UINT kAboutBoxTopic = 805;

// Runs the box owned by `owner`; its result is not used.
int DlgHelpMenuBox(HWND owner);
INT_PTR CALLBACK AboutBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace frame
