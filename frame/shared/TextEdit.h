// Editing texts in place. The caller provides the room the result needs.
#pragma once

#include "platform/sys/WinTypes.h"

// Replaces the first occurrence that FindTextNoCase finds. Returns the new length (the old one
// when there is no occurrence), or 0 after telling the user (message 49) when the work block
// cannot be allocated.
int ReplaceFirst(LPSTR text, LPCSTR search, LPCSTR replacement);
// Moves the text, terminator included, n bytes to the right and fills the gap with blanks.
BOOL InsertLeadingSpaces(LPSTR text, int n);
// Puts one character before and one after the text.
void WrapInChars(LPSTR text, int opening, int closing);
// Every character of the set becomes `character` (a single byte).
void ReplaceCharsInSet(LPSTR text, LPCSTR set, int character);
// Removes every character of the set, keeping the others whole.
void RemoveCharsInSet(LPSTR text, LPCSTR set);
// Cuts the characters of the set off the end of the text.
void TrimTrailingChars(LPSTR text, LPCSTR set);
// For a planner record: TAB and DEL become blanks, every tilde becomes the byte 0x10.
BOOL DecodeTildes(LPSTR text);
// For display: every byte 0x10 becomes a tilde.
BOOL EncodeTildes(LPSTR text);
// Lower-cases the text, then upper-cases its first character and the first character after
// every run of blanks.
BOOL CapitalizeWords(LPSTR text);
// Reverses the characters from `first` to `last` inclusive; multi-byte characters stay whole.
BOOL ReverseText(LPSTR first, LPSTR last);
