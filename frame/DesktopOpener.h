// The one way the program hands an address to the desktop (help pages, links in texts, local
// guides): the desktop's own handler, never a command line; nothing waits for the browser.
#pragma once

#include <functional>
#include <string>

namespace frame {

bool OpenWithDesktop(const std::string& url);
// Tests put a recorder here; empty: the desktop's handler.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace frame
