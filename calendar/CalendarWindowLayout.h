// The calendar window's side of the layout: placing its panes, month calendars, selectors and
// toolbar in its pane area, painting its frames, and the splitter drags.
#pragma once

#include "calendar/rules/CalendarSettings.h"
#include "platform/win/Windows.h"

// The pane area of the calendar window (inside the organiser frame, under the toolbar, above the
// information bar).
cal::PaneRect CalendarPaneArea(HWND calendar);
// The information bar's band at the bottom of the calendar's area: its height and its placing.
int CalendarInfoBarHeight();
void PlaceCalendarInfoBar(HWND calendar);
// The panes at the layout's positions 1 and 2 stand in the left column.
void SetPaneSides();
void LayoutCalendarPanesNow(int flags);
void LayoutMonthStripNow();
void PlaceSelectorsNow();
void LayoutCalendarWindow();

void CalTodoSize(HWND calendar, int width, int height);
void CalTodoPaint(HWND calendar);
// Splitters: the cursor, the press, the drag and the release. 1 when the message was taken.
int CalTodoSetCursor(HWND calendar);
int CalTodoButtonDown(HWND calendar, int x, int y);
int CalTodoMouseMove(HWND calendar, int x, int y);
int CalTodoButtonUp(HWND calendar, int x, int y);

// The toolbar: its creation with the first nine buttons and the saved arrangement, its place,
// shown or hidden, its notifications and its saved arrangement.
HWND CreateCalendarToolbar(HWND calendar);
void PlaceCalendarToolbar(const cal::PaneRect& area, bool shown);
void ShowCalendarToolbarFlag(bool shown);
LRESULT CalTodoNotify(HWND calendar, LPARAM lParam);
void SaveCalendarToolbarState();
int ToolTipIdForCommand(UINT command);
