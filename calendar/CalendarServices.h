// What the calendar window asks of the calendar's next pieces: its files, clipboard, commands
// and dialogs, holidays, the companion container and search. CalendarServicesPlaceholder.cpp
// answers until they are built.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// The calendar to open at start-up: the requested one when its files exist, else the default
// calendar; empty when there is none (an untitled calendar is made then).
std::string FindStartupCalendar(const std::string& requested);
// A new untitled calendar's base path; empty when none can be made.
std::string MakeUntitledCalendarName();
// Saves the open calendar (command 13054): 1 saved, 0 refused or failed.
int SaveCalendarFile(HWND calendar);
// New, open and save as (commands 13052, 13053, 13055): 1 when done.
int NewCalendarFile(HWND calendar);
int OpenCalendarFile(HWND calendar);
int SaveCalendarFileAs(HWND calendar);
// The path becomes the default calendar; an untitled calendar's files are deleted.
void SaveDefaultCalendarPath(const std::string& path);
void DeleteCalendarFiles(const std::string& path);
// The main window's caption after a file change.
void UpdateCalendarTitle();
// The calendar's own commands that open dialogs or move rows (print planner pages 13056,
// holiday reminders 13060, clipboard 13062-13064, today 13065, undo 13066, search 13070, blank
// rows 13071, move 13073, select all 13074, list mode 13077, open entry 13086, dated periods
// 13088, holidays 13089, purge 13093, alarm set-up 13094): 1 when taken.
int RunCalendarCommand(HWND calendar, UINT command, LPARAM lParam);
// The clipboard's delayed rendering and release (WM_RENDERFORMAT and the others).
LRESULT CalendarClipboardMessage(HWND calendar, UINT message, WPARAM wParam, LPARAM lParam);
// The go-to-date dialog: the chosen date, 0 when cancelled.
TimeValue RunGoToDateDialog(HWND owner, TimeValue start);
// Sets flags[d] for each day d (below count) of the month that has a visible holiday; the count
// marked.
int MarkMonthHolidays(int yearsSince1900, int month, int* flags, int count);
