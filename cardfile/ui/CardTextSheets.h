// The card view's import and export of separated text (commands 112 and 113), and the entry
// point through which the frame reaches the card features' commands.
#pragma once

#include "platform/win/Windows.h"

namespace card {

// Asks for a text file, shows how it reads, writes it as a new cardfile and opens that.
int RunCardImportSheet(HWND owner);
// Writes all, the marked or the current card of the open cardfile as separated text.
int RunCardExportSheet(HWND owner);
// 1 when the command is one of the card features' and was carried out.
int CardFeatureCommand(HWND owner, UINT command, LPARAM lParam);

}  // namespace card
