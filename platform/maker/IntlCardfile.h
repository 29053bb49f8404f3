// Text searches of the international library that the card file and notes code use.
// Multi-byte aware in the active code page.
#pragma once

#include "platform/sys/WinTypes.h"

// The first occurrence of pattern in text, starting on a character boundary; null when none.
LPSTR IntlFindText(LPCSTR text, LPCSTR pattern);
// As IntlFindText, with letters compared without regard to case.
LPSTR IntlSearchText(LPCSTR text, LPCSTR key);
