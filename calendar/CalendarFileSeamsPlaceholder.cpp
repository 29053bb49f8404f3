// Stand-ins until the pick-lists and the glance print styles are built: there is nothing of
// theirs to read or write, so each answers done without touching a file.
#include "calendar/CalendarFileSeams.h"

int LoadCalendarPickLists(const std::string&) { return 1; }
int SaveCalendarPickLists(const std::string&) { return 1; }
int SaveGlancePrintStyles(const std::string&) { return 1; }
