// The calendar's file commands read and write the entry dialogs' pick-lists with the calendar.
#include "calendar/CalendarFileSeams.h"
#include "panes/PickLists.h"
#include "panes/ui/PickListControls.h"

// A damaged or unreadable file leaves the lists as they were: 0.
int LoadCalendarPickLists(const std::string& basePath) {
  return panes_ui::LoadCalendarPickLists(basePath) == 1 ? 1 : 0;
}

int SaveCalendarPickLists(const std::string& basePath) { return panes::SavePickLists(basePath) == 1 ? 1 : 0; }
