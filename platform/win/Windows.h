// The whole window system API in one include, for window and drawing code.
#pragma once

#include "platform/win/WinGdi.h"
#include "platform/win/WinUser.h"
#include "platform/win/WinSpool.h"
