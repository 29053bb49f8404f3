// The calendar file's pick-lists (call labels, item categories, stock texts), read and written
// with the calendar.
#include "calendar/CalendarFileSeams.h"
#include "panes/PickLists.h"

int LoadCalendarPickLists(const std::string& basePath) { return panes::LoadPickLists(basePath); }

int SaveCalendarPickLists(const std::string& basePath) { return panes::SavePickLists(basePath) == 1 ? 1 : 0; }
