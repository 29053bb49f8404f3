// The card and notepad views keep the window that had the focus when they were left, and for an
// edit control the caret position, so that coming back puts the user where they were.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// On leaving view 302 or 303: keeps the focus window inside the view (and an edit's caret).
void RememberViewFocus(int view);
// On entering view 302 or 303: gives the kept window the focus and its caret back; 1 when it did.
int RestoreViewFocus(int view);
void ForgetViewFocus();

}  // namespace frame
