// Case-insensitive search in multi-byte texts.
#pragma once

#include "platform/sys/WinTypes.h"

// The first case-insensitive occurrence of `search` in `text`, or null. An empty text gives
// null; an empty search text matches at the start. `startLimit` is the number of start
// positions tried, counted as a 16-bit number (-1 allows 65,535). In the Japanese edition the
// comparison also ignores width and kana type, and the limit is not used.
LPCSTR FindTextNoCase(LPCSTR text, LPCSTR search, int startLimit);
inline LPSTR FindTextNoCase(LPSTR text, LPCSTR search, int startLimit) {
  return const_cast<LPSTR>(FindTextNoCase(static_cast<LPCSTR>(text), search, startLimit));
}
// The same, with the byte length of the matched part of `text` (which can differ from the
// search text's in the Japanese edition).
LPCSTR FindTextNoCaseSpan(LPCSTR text, LPCSTR search, int startLimit, int* matchBytes);

// 1 when every word of the list (delimited by commas and blanks, at most 120 bytes each) is
// found in the text by FindTextNoCase; 0 at the first one that is not.
BOOL ContainsAllWords(LPCSTR text, LPCSTR wordList);
