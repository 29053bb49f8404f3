// The launch-list set-up (command 701): an Open box whose hook adds the list of the user's
// programs with Add, Remove and Rearrange; OK writes the list file (frame/LaunchList.h), Cancel
// leaves it as it was.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

// 1 when the text's first word names a program: no dot, or an ending of strings 1114-1117.
int IsProgramFileName(const std::string& text);
// Lower-cases the command and splits it into the program and its arguments; a document gets the
// program that opens it, with the document as its argument. 0 when the program was found, -1
// when not.
int ResolveLaunchCommand(std::string& text, std::string& program, std::string& arguments, bool& hasArguments);
// The program-list entry for a resolved command: program and arguments, or the text as typed.
std::string LaunchEntryText(const std::string& typed, const std::string& program, const std::string& arguments,
                            bool hasArguments, bool isProgram);

int RunLaunchBarSetupBox();
UINT_PTR CALLBACK LaunchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RearrangeIconFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace frame
