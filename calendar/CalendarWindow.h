// The calendar window's entry points for the rest of the calendar: reading a calendar's
// settings, the date, the clock and the preferences.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

LRESULT CALLBACK CalTodoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes `path` the open calendar and reads its settings file once: options, layout, schedule
// and kept pane settings. The layout's answer (0 when a value fell back to its default).
int OpenCalendarSettings(const std::string& path, bool untitled);

// Month calendar i (1 big, 2-6 small) shows the current date's month moved by i - k months.
void SyncMonthCalendars(int k);
void CalTodoSetDate(int k, TimeValue date);
int CalTodoReloadDay();
void CalendarClockTick(HWND calendar);
// Each pane whose day holds committed rows not yet in the store's journal, and no uncommitted
// typing, writes its day there as a move to another day would (the clock's second).
void WriteCommittedPaneDays();
bool CalendarHasChanges();

// The preferences dialog (template 100) and applying its result. 1 when it ended with OK.
int RunCalendarPreferences(HWND owner);
INT_PTR CALLBACK CTPreferenceDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
