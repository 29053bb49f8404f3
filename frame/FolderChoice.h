// The folder picker of the set-up and data-folder dialogs.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

// Asks for a folder, starting in `initial`; the chosen folder with its case kept and a trailing
// separator, or "" when the picker was cancelled.
std::string ChooseFolder(HWND owner, const std::string& initial, const std::string& title);

}  // namespace frame
