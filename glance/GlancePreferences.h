// The week and month preference page (template 307): what a day box shows, how entries are
// written, the month's first weekday and the fonts; leaving it with OK stores the options,
// saves them with the calendar's settings and repaints the glance window.
#pragma once

#include "glance/rules/GlanceViewSettings.h"
#include "platform/win/Windows.h"

namespace glance {

INT_PTR CALLBACK GlcPrefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The page of view 307 (week) or 308 (month): 1 when its values were taken.
int RunGlancePreferences(HWND owner, int view);
// The live settings the glance window draws with.
GlanceViewSettings& LiveWeekSettings();
GlanceViewSettings& LiveMonthSettings();

}  // namespace glance
