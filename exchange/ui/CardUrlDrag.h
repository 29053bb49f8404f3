// Dragging a link out of the card text: a press inside an address starts a drag of it (the
// address stays selected while the mouse moves, the cursor shows the drag). The card body edit's
// procedure calls these for its mouse messages.
#pragma once

#include "platform/win/Windows.h"

namespace exch {

// After the edit's own WM_LBUTTONDOWN: starts the drag when the selection's start or end lies
// strictly inside an address; 1 when a drag ran.
int DragUrlFromCard(HWND edit);
// WM_MOUSEMOVE: during a drag selects the dragged address again; 1 when the move is consumed.
int HoldDraggedUrlSelection(HWND edit);
// WM_SETCURSOR: during a drag the north-south cursor; 1 when set.
int SetUrlDragCursor(HWND edit);
// WM_LBUTTONUP: the drag is over.
void EndUrlDrag(HWND edit, LPARAM lParam);

}  // namespace exch
