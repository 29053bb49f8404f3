// The tab strip of a view window: the window's own tabs along the bottom of its content area
// (the calendar's day, week, month and year tabs) and the five view tabs that the organiser
// frame draws as large buttons in a column beside the content area. A click posts the tab's
// command to its owner; a strip too narrow for its tabs scrolls with two arrows.
#pragma once

#include "frame/shared/ui/TabRecords.h"
#include "frame/shared/ui/TabStripDrawing.h"
#include "platform/win/Windows.h"

namespace frame {

// Frame style: where the view-button column stands; the numbers are those of the set-up's frame
// style (none 0, left 1, right 2). Nothing stores them.
enum FrameStyle { kColumnNone = 0, kColumnLeft = 1, kColumnRight = 2 };

// The main window's strip: the view tabs and the calendar's own tabs. 0 when it cannot be built.
BOOL CreateMainTabStrip(HWND mainWindow);
TabStrip* MainTabStrip();
void DestroyMainTabStrip();

void LayoutTabStrip(HWND window, TabStrip& strip);
void LayoutViewTabs(HWND window);
void PaintTabStrip(HWND window, HDC dc, const TabStrip& strip);
void PaintViewTabs(HWND window, HDC dc);
// 1 when a tab or an arrow was hit.
int TabStripClick(HWND window, TabStrip& strip, POINT point);
int ViewTabsClick(HWND window, int x, int y);
// 300 and 306 select own tab 0, 307 1, 308 2, 309 3 and return it; other views return 1.
int SelectCalendarTab(int view);
void GetFrameContentRect(RECT* out);
// Whether the calendar's view tab was the last view tab clicked (read by the schedule pane).
int CalendarTabFlag();

}  // namespace frame
