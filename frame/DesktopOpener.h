// The one way the program hands an address to the desktop (help pages, links in texts, local
// guides): the desktop's own handler, never a command line; nothing waits for the browser.
#pragma once

#include <functional>
#include <string>

namespace frame {

bool OpenWithDesktop(const std::string& url);
// Whether the desktop has a program that shows web pages (the help is a set of web pages): its
// handler of HTML pages, or the browser the environment names.
bool DesktopShowsWebPages();
// Tests put a recorder here; empty: the desktop's handler.
void SetUrlOpener(std::function<bool(const std::string&)> opener);

}  // namespace frame
