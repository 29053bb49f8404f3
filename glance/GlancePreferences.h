// The week and month preference page (template 307) and the year page (309): what a day box shows, how entries are
// written, the month's first weekday and the fonts; leaving it with OK stores the options,
// saves them with the calendar's settings and repaints the glance window.
#pragma once

#include "glance/rules/GlanceViewSettings.h"
#include "platform/win/Windows.h"

namespace glance {

INT_PTR CALLBACK GlcPrefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The page of view 307 (week) or 308 (month): 1 when its values were taken.
int RunGlancePreferences(HWND owner, int view);
// The year view's page (template 309): the grid, or month blocks across or down; the year view
// follows at once. 1 for OK.
INT_PTR CALLBACK YearSetupDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int RunYearPreferences(HWND owner);
// The live settings the glance window draws with.
GlanceViewSettings& LiveWeekSettings();
GlanceViewSettings& LiveMonthSettings();

}  // namespace glance
