// The program's entry point after the C++ main: start-up, the message loop and shut-down.
#pragma once

#include "platform/sys/WinTypes.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
