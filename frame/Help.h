// Help: the Help menu's commands, F1 and every dialog's help button (command 3333) open a page
// of the program's own help, shipped in the install folder, in the desktop's browser.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

// The help page of a topic (0: the contents), as a file path inside the install folder.
std::string HelpTopicPath(UINT topic);
// Opens the topic's page; 0 (after a message) when the help is missing.
int ShowHelpContext(UINT topic);
int HelpMenuCommand(UINT command, LPARAM lParam);

}  // namespace frame
