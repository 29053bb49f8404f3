// What the window widgets tell the drag and drop layer.
#pragma once

#include "platform/win/Windows.h"

class QEvent;
class QWidget;

namespace hv {

// A drag event (enter, move, leave, drop) on the widget of `window`; true when it was one.
bool HandleWidgetDrag(HWND window, QWidget* widget, QEvent* event);

}  // namespace hv
