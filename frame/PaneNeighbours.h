// What the calendar's panes ask of the neighbouring subsystems: the floating Notepad's panes, the
// focus cycle of a view, the card book's undo note of a pane action, the raised button face, and
// the drop target of other programs' drags.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// Pane 1, 2 or 3 of the floating Notepad window while it exists and is shown; null otherwise.
HWND GetNotepadPane(int n);
// Tab (Shift+Tab backwards) from a pane of the current view: the focus goes where the view's
// order takes it (frame/FocusCycle.h). 1.
int CycleFocus(HWND focus);
// Notes a calendar pane action (2102, 2104, 2105, 2108, 4206) in the open book's undo record.
void RecordPaneUndo(int command);
// A raised button face over the rectangle.
void DrawButtonFace(HDC dc, const RECT& rect);
// The drop target for other programs' drags over a window, and its release.
void* RegisterDropTarget(HWND window);
void RevokeDropTarget(HWND window, void* target);

}  // namespace frame
