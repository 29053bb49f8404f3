// The calendar's message box, its shared drawing objects and the help ids of its windows.
#pragma once

#include <string>

#include "platform/win/Windows.h"

// The text of `textId` (at most 1024 characters) with `insert` in its "%s" place, captioned with
// the application's name, owned by `owner` when it is a window, else by the focused window.
int CalMessageBox(HWND owner, UINT textId, const char* insert, UINT style);
// A text already made (the store's upgrade reports), with the calendar's caption.
int CalMessageText(HWND owner, const std::string& text, UINT style);

// The shared pens and brushes of the calendar's windows; made at start-up, deleted with the main
// window. 1, or 0 when the display kind is unknown.
int CreateCalendarGdiObjects(HINSTANCE instance);
void DestroyCalendarGdiObjects();
HPEN CalendarFacePen();
HPEN CalendarShadowPen();
HBRUSH CalendarFaceBrush();
// The panes' row font, or the alternate one for done rows.
HFONT CalendarRowFont(bool alternate);

// The help context of a calendar window (0 for windows without their own topic).
UINT HelpIdForWindow(HWND window);
