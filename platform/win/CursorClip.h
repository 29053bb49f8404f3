// ClipCursor over the layer: while a rectangle (screen coordinates) is set, every mouse position
// reported to a window is clamped into it; null ends the confinement.
#pragma once

#include "platform/win/Windows.h"

BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);

namespace hv {
// Clamps a screen position into the confinement; true when it moved.
bool ClampToCursorClip(int& x, int& y);
}  // namespace hv
