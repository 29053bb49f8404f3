// Where Tab and Shift+Tab take the focus among the panes of a view. The order works on the
// view's windows as they stand (a missing or closed member is null), so it is a pure choice.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

struct ViewFocusWindows {
  int view = 0;  // 300 day, 302 card list, 303 notepad, 306 day, 307 week, 308 month, 309 year
  // Card list view.
  HWND quickIndex = nullptr, cardBody = nullptr;
  // Notepad view.
  HWND lookUp = nullptr, subject = nullptr, body = nullptr;
  // The book's companion container while its companion pane is open.
  HWND companion = nullptr;
  // The floating Notepad window's panes while it is shown.
  HWND notepad1 = nullptr, notepad2 = nullptr, notepad3 = nullptr;
  // Day, week, month and year views.
  HWND companionNoteEdit = nullptr, fifthPane = nullptr;
  HWND thirdPane = nullptr;  // the pane at the third position; the glance or year window
  HWND selector = nullptr;   // the month and year selector; the glance or year window
  HWND notepadWindow = nullptr;  // the floating Notepad window while it exists
};

// The window that gets the focus after `focus`; null leaves the focus where it is.
HWND NextViewFocus(const ViewFocusWindows& w, HWND focus, bool backward);
// Between the floating Notepad window's two edits: from the first Tab goes to the second and
// Shift+Tab to `pane`; from the second Shift+Tab goes to the first and Tab to `selector`.
// Null for any other window.
HWND CycleNotepadFocus(HWND focus, HWND first, HWND second, HWND pane, HWND selector, bool backward);

}  // namespace frame
