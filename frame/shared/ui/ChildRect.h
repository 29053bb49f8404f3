// Where a child window lies in its parent's client coordinates, as the books lay out and hit-test
// their parts.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

RECT ChildRectIn(HWND parent, HWND child);

}  // namespace frame
