// Calls of the international library that the card file and notes code use beside the common
// ones: text searches (multi-byte aware in the active code page) and reading a date text.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/sys/WinTypes.h"

// The first occurrence of pattern in text, starting on a character boundary; null when none.
LPSTR IntlFindText(LPCSTR text, LPCSTR pattern);
// As IntlFindText, with letters compared without regard to case.
LPSTR IntlSearchText(LPCSTR text, LPCSTR key);
// The TimeValue (local midnight) of a date written in the user's short-date order: three
// numbers with any separators between them; a two-digit year is read as the time library reads
// it. `ok` (may be null) is 0 when the text is no date. The second argument is 1 as callers pass.
TimeValue IntlParseDate(LPCSTR text, int mode, BOOL* ok);
