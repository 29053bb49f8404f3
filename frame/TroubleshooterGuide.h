// Help > Troubleshooting: a page of the program's own help (help/troubleshooting.html in the install
// folder), in the web browser.
#pragma once

#include <string>

namespace frame {

// The guide's start page in the install folder; empty when the install folder is unknown.
std::string TroubleshooterGuidePath();
// Command 812: hands the guide to the desktop's browser. 1 when handed over; nothing happens
// without an install folder.
int OpenTroubleshooterGuide();

}  // namespace frame
