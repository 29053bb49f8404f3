// The calendar's entry points for the main window: its window classes, its windows at start-up,
// the views entered and left, the day view's commands, the menu items and the close.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// Whether start-up makes the calendar window (the frame's own tests run without it). True.
bool& CalendarWindowsWanted();
// Registers the calendar window, the month calendar and the selector classes (the panes'
// classes come with them from the pane seam). 1 when all succeeded.
int RegisterCalendarClasses(HINSTANCE instance);
// Opens the start-up calendar (the named one when its files exist, else the default) and makes
// the calendar window in the main window. 1, or 0 when no calendar window could be made.
int CreateCalendarWindowsFor(HWND mainWindow, HINSTANCE instance, const std::string& requested);
// Destroys the calendar window and forgets its state (tests, and the main window's end).
void DestroyCalendarWindows();

// The calendar's view mode, the top four bits of its view word (0x1000 day, 0x2000 second day
// layout, 0x3000 week, 0x4000 month, 0x5000 year, 0x6000): 1, or 0 for any other value.
int SetCalendarViewMode(int mode);
// An overview (week 0x3000, month 0x4000, year 0x5000) is entered: a date given becomes the
// calendar's current date (the last day shown when there is none) and the view mode is set.
void EnterOverview(int mode, TimeValue date);
void EnterDayView(const RECT& area, TimeValue date);
void LeaveDayViewNow();
void LeaveOverviewNow();
// Sends CalMsgSetDate and CalMsgSaveReload with the date to the window.
void SendDateRefreshTo(HWND window, TimeValue date);
// The day view's menu commands: 1 when taken.
int TranslateDayCommand(UINT command, LPARAM lParam);
// Enables the calendar's items of the main menu.
void UpdateCalendarMenuItems(HMENU menu);
// The close of the calendar (0 refuses).
int CloseCalendarWindow();
// The days the panes hold are written before a view is left: 1, or 0 when one could not be.
int WritePaneDaysNow();
// The calendar's view code: 300 in the card list view, 400 in the notepad, else the view mode.
int CalendarViewCode();
