// What the program sets up for the calendar before any day is read: the slot engine as the
// schedule's reader and writer, the planner store's hooks into the calendar, and the calendar
// window as the vCalendar import sees it, and the calendar as the page writers read it.
#pragma once

void StartCalendarServices();
// The vCalendar import's refresh, day and message calls into the calendar window.
void InstallCalendarWindowServices();
// The day feeds' periods, holidays and call labels, and the planner pages' days.
void InstallCalendarPrintSources();
