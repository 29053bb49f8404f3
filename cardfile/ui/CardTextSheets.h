// The card view's import and export of separated text (commands 112 and 113), and the entry
// point through which the frame reaches the card features' commands.
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace card {

// Asks for a text file, shows how it reads, writes it as a new cardfile and opens that.
int RunCardImportSheet(HWND owner);
// Writes all, the marked or the current card of the open cardfile as separated text.
int RunCardExportSheet(HWND owner);
// 1 when the command is one of the card features' and was carried out.
int CardFeatureCommand(HWND owner, UINT command, LPARAM lParam);

// Test hooks: the file boxes' answers (save, default extension) and a call once a sheet shows,
// with the sheet's window (null: the real boxes; nothing).
void SetCardSheetFileBoxForTest(std::function<std::string(bool save, const char* extension)> box);
void SetCardSheetShownForTest(std::function<void(HWND sheet)> shown);

}  // namespace card
