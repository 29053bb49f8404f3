// The Japanese-edition flag: set once at start-up (resource string 0 of the resource library
// reads "JAPAN"); the text helpers, the card file and the calendar read it.
#pragma once

#include "platform/sys/WinTypes.h"

void SetJapaneseEdition(BOOL japanese);
BOOL IsJapaneseEdition();
