// The program's entry point after the C++ main: start-up, the message loop and shut-down.
#pragma once

#include <string>

#include "platform/win/Windows.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

namespace frame {

enum class StartResult { Running, SilentEnd, OrderlyEnd };

// The start-up steps up to the message loop. Running: the main window is up.
StartResult StartUp(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
// The one message loop; returns the quit message's parameter.
int RunMessageLoop();
// What the loop does with one message it took: the filters, the view's shortcuts, dispatch.
void RunLoopMessage(MSG& msg);
// The steps after the loop (also the orderly end of start-up); returns exitCode.
int ShutDown(int exitCode);
// Start-up builds the views and lays them out again as the main window is shown and maximised:
// from its first step until the main window's first clock tick, the memory freed on the way is
// kept for what comes next (sys::KeptMemory). Ends that stretch; later calls do nothing.
void EndStartUpMemory();

// 1 when the clock may be trusted: years 1930 to 1979 are refused.
int CheckSystemClock();
// True when another copy of the program runs for this user.
bool FindRunningInstance();
// The command line up to its first "|", at most 260 bytes.
std::string CutCommandLineAtBar(const std::string& commandLine);
// The card file name of the command line: leading blanks skipped, up to the first ",".
std::string CardfileNameFromCommandLine(const std::string& commandLine);
int RegisterAppClasses();
// The context-menu key becomes a right click on the focused window; 1 when it took the message.
int ContextMenuKeyFilter(const MSG& msg);
int CreateMainWindow(HINSTANCE instance, const char* commandLine, int showCommand);

}  // namespace frame
