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
int LoadApplicationSetup(HWND dialog);
// Without a window: the exit save (option byte, and the current view when bit 0x10000 is set).
int SaveApplicationSetup(HWND dialog);
// The start folder, ending in a separator.
std::string SetStartFolder();
void LoadBarFlags();
void SaveBarFlags();

bool IsDigitalClockFace();
bool IsAlwaysMaximized();
bool AskBeforeSavingOnClose();  // bit 0x10
bool IsStartupPasswordOn();     // bit 0x4
FrameStyle GetFrameStyle();
// Whether a view number stands in the start-view table.
bool IsStartViewAllowed(int view);

// Command 704: the set-up dialog's place. The dialog is not built yet: the option word is
// edited in the settings file; nothing is shown.
int RunApplicationSetup();

}  // namespace frame
