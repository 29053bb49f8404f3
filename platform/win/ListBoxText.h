// The text of one list box item as a string, whatever its length.
#pragma once

#include "platform/win/Windows.h"

#include <string>

namespace hv {

// Empty for an item that is not there.
std::string ListBoxText(HWND list, LRESULT at);

}  // namespace hv
