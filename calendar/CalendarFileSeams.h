// What the calendar's file commands need of pieces built elsewhere: the pick-lists of the entry
// dialogs (panes/ui/CalendarPickListFiles.cpp) and the glance views' print styles (the glance
// window).
#pragma once

#include <string>

// Reads the pick-lists of the calendar at basePath: 1, 0 (lists kept) when its file is damaged.
int LoadCalendarPickLists(const std::string& basePath);
// Writes them into the calendar at basePath: 1 written, 0 failed.
int SaveCalendarPickLists(const std::string& basePath);
// Writes the glance and year views' print styles into the calendar at basePath: 1, 0 failed.
int SaveGlancePrintStyles(const std::string& basePath);
