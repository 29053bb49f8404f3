// The card book's font box over a named set of fonts, which the glance font commands use.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Windows.h"

namespace glance {

struct BookFontEntry {
  std::string name;
  LOGFONTA font{};
  unsigned flags = 0;  // 0x40: the user changed this entry
};

// Nonzero when the user pressed OK.
int ChooseBookFont(HWND owner, int minimumSize, int maximumSize, std::vector<BookFontEntry>& entries);

}  // namespace glance
