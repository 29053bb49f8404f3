// The program's option word, the start view, the start folder and the bars' flag bytes, kept
// in settings section 1500 and read at start-up.
#pragma once

#include <string>

#include "platform/win/Windows.h"
#include "frame/TabStrip.h"

namespace frame {

DWORD ApplicationSetupFlags();
void SetApplicationSetupFlags(DWORD flags);

// Without a window: rebuilds the word from the settings and returns the view to start in.
// With the set-up dialog: fills its controls from the word in memory.
int LoadApplicationSetup(HWND dialog);
// With the set-up dialog: its OK (the word and the settings from the controls). Without a
// window: the exit save (option byte, and the current view when bit 0x10000 is set).
int SaveApplicationSetup(HWND dialog);
// The start folder, ending in a separator.
std::string SetStartFolder();
void LoadBarFlags();
void SaveBarFlags();

bool IsDigitalClockFace();      // bit 0x1
bool IsAlwaysMaximized();       // bit 0x2
bool AskBeforeSavingOnClose();  // bit 0x10
bool IsStartupPasswordOn();     // bit 0x4
bool IsCardAnimationOn();       // bit 0x20
bool IsYearMonthsAcross();      // bit 0x100: four months to a row
bool IsYearLayoutDefault();     // neither 0x100 nor 0x200
bool IsFrameFaceColoured();     // bit 0x8000: the frame in the system button-face colour
FrameStyle GetFrameStyle();
// The "DefCalUserID" byte of the settings, read at start-up and written back unchanged at exit.
int GetDefCalUserIdOption();

// The year view's set-up page: radio 166-168 from the year layout bits, and back (1 when the
// word changed). The layout bits are not stored.
void ShowYearLayoutRadios(HWND page);
int ApplyYearLayoutRadios(HWND page);

// The start-view table: 300, 307, 308, 309, 301, 302, 303, 304.
bool IsStartViewAllowed(int view);
// A list index's view (-1 and any index outside the table give the first entry).
int StartViewFromIndex(int index);
// A view's index in the table, -1 when it is not there.
int StartViewIndex(int view);

// Command 704: the Application Setup dialog over the main window; on OK the frame follows the
// new options (colour, view buttons, clock). Returns the dialog's result flags (0: cancelled).
int RunApplicationSetup();

}  // namespace frame
