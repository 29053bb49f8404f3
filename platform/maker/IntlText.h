// Code page, locale and multi-byte path and text helpers of the international library.
#pragma once

#include "platform/sys/WinTypes.h"

// The code page handed to CharNextExA/CharPrevExA when a text is stepped character by
// character: the active code page (UTF-8, or Shift-JIS in the Japanese edition).
UINT IntlCodePage();
// The locale handed to CompareStringA (Japanese with Shift-JIS, else the user default).
LCID IntlLocale();

// First occurrence of a single-byte character, or null; character 0 gives the terminator.
// Bytes inside multi-byte characters never match.
LPCSTR IntlFindChar(LPCSTR text, int character);
inline LPSTR IntlFindChar(LPSTR text, int character) {
  return const_cast<LPSTR>(IntlFindChar(static_cast<LPCSTR>(text), character));
}
// The first character that is not a blank.
LPCSTR IntlSkipBlanks(LPCSTR text);
// Nonzero when the text holds nothing but blanks (or nothing).
BOOL IntlIsBlank(LPCSTR text);

// Path separators: paths are POSIX on disk, but texts written the old way carry backslashes;
// both count as separators here. A removed separator is never the root's.
void IntlStripBackslash(LPSTR path);
// Appends the layer's separator when the path does not end in one. The caller provides the
// room for one more byte.
void IntlAppendBackslash(LPSTR path);
// Index of the last separator, -1 when there is none.
int IntlLastBackslashIndex(LPCSTR path);
// Index where the file-name part begins (after the last separator or drive colon).
int IntlFileNameIndex(LPCSTR path);

// The program that opens a document with this name: the desktop's opener (found on the search
// path), which picks the user's program for the file's type. Nonzero with its absolute path in
// `buffer` (at most size - 1 bytes); 0 when there is none or the name has no extension.
BOOL IntlAssociatedProgram(LPCSTR fileName, LPSTR buffer, int size);
