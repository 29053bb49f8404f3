// Work that a start puts off until the window is on the screen: run once, in the event loop's
// turn after the first paint of the window's top-level widget, so that the user sees the window
// before it is done.
#pragma once

#include <functional>

#include "platform/win/WinUser.h"

namespace hv {

// Runs `work` once after the first paint of `window`'s top-level widget, or after `latestMs`
// when no paint comes by then (a window started minimised or hidden); at once when the window
// is gone.
void CallAfterFirstPaint(HWND window, std::function<void()> work, int latestMs);

}  // namespace hv
