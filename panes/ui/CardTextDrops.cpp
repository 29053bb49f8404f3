/*
 * Maps a drop point into the schedule's coordinates and hands the dragged card's text over there,
 * then gives the schedule the focus.
 */
#include "panes/ui/CardTextDrops.h"

#include "calendar/ListPaneState.h"
#include "calendar/PaneContainer.h"
#include "cardfile/ui/CardListSelection.h"
#include "panes/ui/ScheduleModule.h"

namespace panes_ui {

POINT DroppedCardPoint(HWND pane, HWND from, LPARAM point) {
  POINT p{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  // A null sender stands for the pane's parent, which is how the schedule's drop calls this.
  MapClientPoint(from ? from : GetParent(pane), pane, &p);
  return p;
}

void DropDraggedCardOnSchedule(HWND pane, LPARAM point) {
  if (ScheduleListMode()) return;
  const POINT p = DroppedCardPoint(pane, nullptr, point);
  DropCardTextOnSchedule(pane, p.x, p.y, card::DraggedCardText());
  SetFocus(pane);
}

}  // namespace panes_ui
