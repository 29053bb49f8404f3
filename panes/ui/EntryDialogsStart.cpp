#include "panes/ui/EntryDialogsStart.h"

#include "calendar/CalendarState.h"
#include "panes/PickLists.h"
#include "panes/ui/DueAlarms.h"
#include "panes/ui/EventSheet.h"
#include "panes/ui/PickListControls.h"

void StartEntryDialogs() {
  panes_ui::InstallPickListStoreHook();
  panes_ui::InstallEventSheet();
  panes_ui::InstallZoneTable();
  CalendarFileChangedForDialogs(CalendarPath());
}

void CalendarFileChangedForDialogs(const std::string& basePath) {
  // Without a calendar there is no file to read: the lists start as a new calendar's.
  if (basePath.empty()) panes::CurrentPickLists() = panes::DefaultPickLists();
  else panes_ui::LoadCalendarPickLists(basePath);
  panes_ui::ResetDueAlarms();
}
