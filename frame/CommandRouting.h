// Routes every menu, accelerator, tab and toolbar command to the code that owns it: the frame's
// own commands, the current view's, and the file commands translated for each view.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

void RouteCommand(HWND window, WPARAM wParam, LPARAM lParam);
int AppCommand(HWND window, UINT command, LPARAM lParam);
int CardfileCommand(UINT command, LPARAM lParam);
int TranslateFileCommand(UINT command);
int LoadViewAccelerators(int view);
int ToggleBarWindow(UINT command);
int PostViewAction();
void HandleCalendarTabCommand(HWND window, LPARAM lParam);
// The accelerator table a view uses (0: keeps the table in use).
int ViewAcceleratorTable(int view);

}  // namespace frame
