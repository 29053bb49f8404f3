// The information box that the calendar opens once, after the first paint of a calendar view,
// when the main window asked for it at its creation (the world clock's list could not be read).
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace cal {

// What runs the box: the frame's local-city notice, unless a test answers it in its place.
using InformationBoxRunner = std::function<int(HWND owner)>;
void SetInformationBoxRunner(InformationBoxRunner runner);  // null: the real box again

// The deferred after-paint step of the calendar window (and of the overviews, which share its
// flags): opens the box when asked for and not shown yet, at most once.
void RunAfterPaint(HWND owner);

}  // namespace cal
