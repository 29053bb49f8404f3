#include "panes/ui/CallsDayListToDoPanes.h"

#include "calendar/CalendarState.h"
#include "frame/NeighbourServices.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/SchedulePane.h"
#include "panes/ui/ToDoPane.h"
#include "store/StoreKinds.h"

namespace {

// Lays a pane's columns out again for its client size, repaints it and updates it at once.
void RelayoutPane(int kind) {
  HWND pane = CalendarPaneOf(kind);
  if (!pane || !IsWindow(pane)) return;
  RECT rc;
  GetClientRect(pane, &rc);
  SendMessageA(pane, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
  InvalidateRect(pane, nullptr, TRUE);
  UpdateWindow(pane);
}

}  // namespace

void RegisterCallsDayListToDoPanes() {
  RegisterSchedulePaneKind();
  RegisterCallPaneKind();
  RegisterDayListPaneKind();
  RegisterToDoPaneKind();
}

// The main window's side calls these after a resize.
namespace frame {
void RelayoutCallPane() { RelayoutPane(store::kCallsKind); }
void RelayoutDayListPane() { RelayoutPane(store::kDayListKind); }
}  // namespace frame
