// What the window system tells the clipboard.
#pragma once

#include "platform/win/Windows.h"

namespace hv {

// A window is being destroyed: when it owns the clipboard with formats still promised it gets
// WM_RENDERALLFORMATS first; then the clipboard keeps what was rendered, without an owner.
void ClipboardOwnerGoing(HWND window);

}  // namespace hv
