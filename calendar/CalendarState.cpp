/*
 * Keeps the calendar's one state object, created on the first call of Cal(), and answers questions
 * about it. Store kinds 13001 to 13004 map to pane slots 0 to 3.
 */
#include "calendar/CalendarState.h"

CalendarState& Cal() {
  static CalendarState state;
  return state;
}

// Assigns in place, so references from Cal() stay valid but see default values.
void ResetCalendarState() { Cal() = CalendarState{}; }

const std::string& CalendarPath() { return Cal().file.settings.calendarPath; }

HWND CalendarPaneOf(int storeKind) {
  if (storeKind < 13001 || storeKind > 13004) return nullptr;
  HWND pane = Cal().panes[static_cast<std::size_t>(storeKind - 13001)];
  // A handle whose window is gone counts as no pane.
  return pane && IsWindow(pane) ? pane : nullptr;
}

int PaneStoreKind(HWND window) {
  if (!window) return 0;
  for (int i = 0; i < 4; ++i)
    if (Cal().panes[static_cast<std::size_t>(i)] == window) return 13001 + i;
  return 0;
}

void SetPlannerOption(DWORD mask, int on) {
  WORD& options = Cal().file.settings.options;
  if (on)
    options = static_cast<WORD>(options | mask);
  else
    options = static_cast<WORD>(options & ~mask);
}
