// A card dragged from the card list and dropped on a calendar pane: the container or the
// calendar window sends the pane command 9999 with the point in the sender's coordinates, and
// the pane takes the card book's drag text.
#pragma once

#include "platform/win/Windows.h"

namespace panes_ui {

// The drop point of the command (x low, y high, signed) in the pane's coordinates, from those
// of `from`.
POINT DroppedCardPoint(HWND pane, HWND from, LPARAM point);
// Calls, day list and to-do list: the dragged card's text goes into the row under the point;
// the pane takes the focus. The row, or -1 when nothing was dropped.
int DropDraggedCardOnListPane(HWND pane, HWND from, LPARAM point);
// The schedule (not in list mode): the text starts an entry or goes into the one being edited.
void DropDraggedCardOnSchedule(HWND pane, LPARAM point);

}  // namespace panes_ui
