#include "panes/ui/CallsDayListToDoPanes.h"

#include "calendar/CalendarState.h"
#include "frame/NeighbourServices.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/ScheduleModule.h"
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
  // The schedule's mark fonts join the font table before any pane measures text: a font added
  // later empties Qt's font cache, and every font already in use is looked up again.
  static const bool marksAdded = (AddScheduleSymbolFonts(), true);
  (void)marksAdded;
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
