// Starting the panes' dialogs with the calendar: the pick-lists of the open calendar, the store's
// view of them, the engine's event sheet and the data folder's zone table.
#pragma once

#include <string>

void StartEntryDialogs();
// A calendar file was opened or made: its pick-lists replace the old ones.
void CalendarFileChangedForDialogs(const std::string& basePath);
