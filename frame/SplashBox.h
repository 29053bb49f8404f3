// The box shown while the program starts: the start-up picture centred on the screen, gone at the
// main window's first paint, when the program is activated or minimised, and hidden while a
// message box is up.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

inline constexpr const char* kSplashBoxClass = "HVW95CopyRightBox";
inline constexpr int kSplashWidth = 369;
inline constexpr int kSplashHeight = 274;
inline constexpr UINT kSplashBitmapId = 2027;

// Shows the box; nothing when its class cannot be registered.
void ShowSplashBox();
void CloseSplashBox();
// The box's window while it exists, else null.
HWND IsSplashBoxShown();
LRESULT CALLBACK CopyrightWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hides the box for the life of the object (a message box is up) and shows it again after.
class SplashHiddenScope {
 public:
    SplashHiddenScope();
    ~SplashHiddenScope();
    SplashHiddenScope(const SplashHiddenScope&) = delete;
    SplashHiddenScope& operator=(const SplashHiddenScope&) = delete;

 private:
    HWND hidden_ = nullptr;
};

}  // namespace frame
