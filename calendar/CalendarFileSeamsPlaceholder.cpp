// Stand-in until the glance print styles are built: there is nothing of theirs to write, so it
// answers done without touching a file.
#include "calendar/CalendarFileSeams.h"

int SaveGlancePrintStyles(const std::string&) { return 1; }
