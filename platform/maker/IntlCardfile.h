// Text and path calls of the international library that the card file and notes code use:
// searching, blank tests and the last path separator. Multi-byte aware in the active code page.
#pragma once

#include "platform/sys/WinTypes.h"

// The first occurrence of pattern in text, starting on a character boundary; null when none.
LPSTR IntlFindText(LPCSTR text, LPCSTR pattern);
// As IntlFindText, with letters compared without regard to case.
LPSTR IntlSearchText(LPCSTR text, LPCSTR key);
// Nonzero when the text holds nothing but blanks (spaces, tabs and full-width spaces).
BOOL IntlIsBlank(LPCSTR text);
// The first character of the text that is not a blank.
LPSTR IntlSkipBlanks(LPCSTR text);
// Index of the last path separator, -1 when there is none.
int IntlLastBackslashIndex(LPCSTR path);
