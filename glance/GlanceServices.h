// What the frame asks of the glance views: the week and month page inside its view window, the
// period shown, its layout and its close.
#pragma once

#include <functional>
#include <string>

#include "glance/rules/GlancePrintStyle.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace glance {

inline constexpr int kGlanceWindowId = 13513;
// Glance messages: show a date (lParam the TimeValue), read the days again.
inline constexpr UINT kMsgGlanceSetDate = 1425;
inline constexpr UINT kMsgGlanceReload = 1426;
// The glance window's command "save" (lParam the calendar's path): the calendar sends it to the
// view's page window when it saves its file; the page hands it on. The same number is the File
// menu's one-month print layout, which reaches the main window only.
inline constexpr UINT kCmdGlanceSave = 14505;

// The week and month page as a child of the view's page window; null when it cannot be made.
// The page shows the period of the calendar's current date, and its arrows and keys move it.
HWND CreateGlanceWindow(HWND page, HINSTANCE instance);
// The week (14502) or month (14503) overview is entered: the calendar takes that view mode, a
// date given (0: keep the calendar's own) becomes its current date, and the page shows its period.
void SetGlanceView(int kind, TimeValue date);
// Puts the glance window over the frame's content area of its page and lays it out again.
void LayoutGlanceWindow();
// Before the program closes: the view settings are kept; 1 lets it close.
int GlanceWindowClose();
// Command 14505: the styles and view settings in use into the calendar at `calendarPath` (the
// open calendar when empty), the fonts into their file. 1.
int SaveGlanceWith(const char* calendarPath);
// Writes the print styles and view settings in use into the calendar at basePath: 1, 0 failed.
int SaveCurrentPrintStyles(const std::string& basePath);
HWND GlanceWindow();
// One of the seven print styles in use (the year view's three included).
GlcPrintStyle& GlancePrintStyleOf(StyleIndex index);
// The glance font dialog over the week's or the month's fonts; nonzero for OK.
int ChooseGlanceWindowFonts(HWND owner, bool week);
// Prints a glance layout (14504-14507): its style edited in the print style dialog (which
// proposes the shown period and previews), printed on OK. The pages printed, 0 when cancelled.
int PrintGlanceLayout(HWND owner, int layoutCode);
// The shown period's start and kind (tests).
TimeValue GlanceShownDate();
int GlanceShownKind();
// What a double click on a day does (the day view of that date); tests record it instead.
void SetGlanceOpenDay(std::function<void(TimeValue)> open);
// The day the right-button menu (menu 101) was last opened on.
TimeValue GlanceMenuDay();
// The arrow buttons' rectangles (-1 previous, 1 next) and the one lit under the pointer (tests).
RECT GlanceArrowRect(int which);
int GlanceArrowLit();

}  // namespace glance
