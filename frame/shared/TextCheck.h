// Small tests on texts and flags. Each returns 1 or 0.
#pragma once

#include "platform/sys/WinTypes.h"

// 1 when the single-byte character is one of the set's characters.
BOOL IsCharInSet(int character, LPCSTR set);
// 1 when the text holds a character other than blank, CR and LF.
BOOL HasVisibleText(LPCSTR text);
// 1 when the text holds "/", ":" or a backslash (bytes inside multi-byte characters excepted).
BOOL HasPathSeparator(LPCSTR text);
// 1 when any of the bits is set; only the low 16 bits of `flags` count for TestFlagWord.
BOOL TestFlagByte(BYTE value, BYTE bits);
BOOL TestFlagWord(DWORD flags, WORD mask);
