// What the program sets up for the calendar before any day is read: the slot engine as the
// schedule's reader and writer, and the planner store's hooks into the calendar.
#pragma once

void StartCalendarServices();
