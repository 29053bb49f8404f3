// The icons of the launch list's programs: those of the program's own file (its desktop entry's
// icon), of the program that opens a document, or else the default icon strip shipped beside
// the program; the set-up's icon preview and its icon chooser (template 103).
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

// The default icon file: string 1112 in the install folder, else string 1119; "" without both.
std::string DefaultLaunchIconFile();
// How many icons a file holds (0 for none or a file that is not there).
int LaunchIconCount(const std::string& file);
// The file a launch command's icons come from: its program (or the document itself), else the
// program that opens the document, else the default icon file.
std::string LaunchIconSource(const std::string& command);

// The preview: inside a one-pixel sunken edge on light grey, icon `index` of the command's icon
// source centred (the first when that one is missing), or with a negative index its icons one
// per 34-pixel place from the first.
void DrawIconPreview(HDC dc, const RECT& client, const std::string& command, int index);

// The icon chooser for the command; `proposed` is selected first (cut to the icon count).
// The chosen icon's index, or -1 when cancelled or no icons are offered.
int RunChangeIconBox(HWND owner, const std::string& command, int proposed);
INT_PTR CALLBACK ChangeIconDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace frame
