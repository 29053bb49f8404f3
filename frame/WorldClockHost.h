// The world-clock host: the child window (class "Zonara", id 1111) that draws the organiser frame
// around the time library's clock view, passes it the main window's timer and the world-clock
// commands, keeps the command state the view reports (message 2357) and answers the view's
// registered city messages.
#pragma once

#include <string>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr const char* kWorldClockClass = "Zonara";
inline constexpr int kWorldClockHostId = 1111;

BOOL RegisterWorldClockClass(HINSTANCE instance);
LRESULT CALLBACK WorldClockHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The view inside the host (null without a host).
HWND WorldClockView();
// Bit 0 greys 6053 and 6056, bit 1 greys 6054.
int WorldClockCommandState();
// The main window's timer, forwarded to the clock view.
void WorldClockTick(WPARAM timerId, LPARAM lParam);
// Resource string 3206, at most 50 bytes.
std::string WorldClockCaptionText();

}  // namespace frame
