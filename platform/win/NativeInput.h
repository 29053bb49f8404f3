// Controls that are Qt widgets: their keyboard and mouse input goes through the message queue
// and the control's window procedure chain first, so subclass procedures, accelerators and
// dialog navigation see every key; only the control's default procedure hands it on to Qt.
#pragma once

#include "platform/win/WinUser.h"

class QWidget;

namespace hv {

// Makes `widget` the Qt side of the window (child of its widget, filling the client area,
// taking the focus for it). The window owns the widget from then on.
void AttachNativeWidget(HWND hwnd, QWidget* widget);
QWidget* NativeWidget(HWND hwnd);
// For the control's default procedure: replays keyboard, character and mouse messages into
// the Qt widget. Returns true when the message was one of those.
bool PassToNative(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace hv
