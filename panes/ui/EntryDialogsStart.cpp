#include "panes/ui/EntryDialogsStart.h"

#include "calendar/CalendarState.h"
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
  panes_ui::LoadCalendarPickLists(basePath);
  panes_ui::ResetDueAlarms();
}
