// A card dragged from the card list and dropped on the schedule: the container or the calendar
// window sends the pane command 9999 with the point in the sender's coordinates, and the pane
// takes the card book's drag text (the list panes take it in CardDrops.h).
#pragma once

#include "platform/win/Windows.h"

namespace panes_ui {

// The drop point of the command (x low, y high, signed) in the pane's coordinates, from those
// of `from`.
POINT DroppedCardPoint(HWND pane, HWND from, LPARAM point);
// The schedule (not in list mode): the text starts an entry or goes into the one being edited.
void DropDraggedCardOnSchedule(HWND pane, LPARAM point);

}  // namespace panes_ui
