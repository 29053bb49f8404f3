// The calendar's files, commands and dialogs, holidays and search as the calendar window and the
// frame call them (CalendarFiles.cpp, CalendarCommands.cpp, HolidayMarks.cpp); the clipboard's
// part is in CalendarClipboard.h.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// The calendar to open at start-up: the requested one when its files exist, else the default
// calendar; empty when there is none (an untitled calendar is made then).
std::string FindStartupCalendar(const std::string& requested);
// A new untitled calendar's base path; empty when none can be made. The name is remembered in
// the settings until its files are deleted or it is saved under a name, so that a start after
// the program was killed can open it again.
std::string MakeUntitledCalendarName();
// The untitled calendar that the last run left open (killed before it closed): its base path
// when it lies in the data folder and its files are there and writable; empty otherwise.
std::string FindLeftUntitledCalendar();
// Forgets the remembered untitled calendar when it is `path` (its files were deleted or it was
// saved under a name).
void ForgetUntitledCalendar(const std::string& path);
// Saves the open calendar (command 13054): 1 saved, 0 refused or failed (the calendar then
// stays changed and keeps its backup).
int SaveCalendarFile(HWND calendar);
// The question about unsaved changes: 2 cancel (also after a failed or cancelled save), 6 saved,
// 7 no, -1 nothing to save.
int AskSaveCalendarChanges(HWND owner, bool withCancel);
// Opens the calendar at `path` without asking (the frame's reopen after a synchronisation).
int OpenCalendarFilePath(HWND calendar, const std::string& path);
// The calendar file check of the main window's menu (command 2030).
int CheckCalendarFileDialog(HWND owner);
// The calendar dialogs' file hook and its list of calendars (each once, by base name).
UINT_PTR FileOpenHookProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int FillCalendarFileList(HWND dialog, int allSuffixes);
// The base path of the default calendar; empty when none is kept.
std::string ReadDefaultCalendarPath();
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
// Reads the visible-holiday list of the data folder once: 1 when a list is loaded.
int LoadVisibleHolidays();
// Whether the open calendar was made by New and not opened since (the purge stays grey).
bool IsNewCalendar();
// Something in the new calendar changed: the purge item may be enabled from now on.
void ClearNewCalendarFlag();
