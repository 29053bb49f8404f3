// The pieces of the Application Setup dialog that its tests and the year view's page reach.
#pragma once

#include <string>

#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

namespace frame {

inline constexpr int kCalendarPrefsButton = 177, kFontsButton = 179, kBrowseButton = 186;

INT_PTR CALLBACK ApplicationSetupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// The calendar preferences pop-up (day, week, month, year), made once while the dialog is open.
HMENU CreateCalendarPrefsMenu();
// At the cursor when it lies on button 177, else at the button's centre; a beep without a menu.
void ShowCalendarPrefsMenu(HWND dlg);
// Button 177's label: "&" and the day view's name, the rest of it in lower case.
std::string CalendarPrefsLabel();
void DrawCalendarPrefsButton(const DRAWITEMSTRUCT& item);
// Lets the user pick the start folder and puts it, ending in a separator, into edit 185.
void BrowseStartFolder(HWND dlg);
// Repaints the current view's window after the frame's look changed.
void RedrawViewAfterSetup();

}  // namespace frame
