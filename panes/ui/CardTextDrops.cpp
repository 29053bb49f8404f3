#include "panes/ui/CardTextDrops.h"

#include "calendar/ListPaneState.h"
#include "calendar/PaneContainer.h"
#include "cardfile/ui/CardListSelection.h"
#include "panes/ui/ScheduleModule.h"

namespace panes_ui {

POINT DroppedCardPoint(HWND pane, HWND from, LPARAM point) {
  POINT p{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  MapClientPoint(from ? from : GetParent(pane), pane, &p);
  return p;
}

int DropDraggedCardOnListPane(HWND pane, HWND from, LPARAM point) {
  const POINT p = DroppedCardPoint(pane, from, point);
  const int row = DropCardTextOnPane(pane, p.x, p.y, card::DraggedCardText());
  if (row >= 0) SetFocus(pane);
  return row;
}

void DropDraggedCardOnSchedule(HWND pane, LPARAM point) {
  if (ScheduleListMode()) return;
  const POINT p = DroppedCardPoint(pane, nullptr, point);
  DropCardTextOnSchedule(pane, p.x, p.y, card::DraggedCardText());
  SetFocus(pane);
}

}  // namespace panes_ui
