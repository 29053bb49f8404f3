// A fetch with its progress box: after half a second a box with Cancel appears over the owner,
// which takes no input until the fetch ends.
#pragma once

#include <string_view>

#include "exchange/net/FetchUrl.h"
#include "platform/win/Windows.h"

namespace exch {

FetchResult FetchUrlWithProgress(HWND owner, std::string_view url, FetchOptions options = {});

// The box while it is shown (tests), else null.
HWND CurrentFetchProgressBox();

}  // namespace exch
