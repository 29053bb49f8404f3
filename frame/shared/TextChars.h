// Character stepping for the text helpers: every walk goes character by character in the code
// page of the international library, so a byte inside a multi-byte character is never taken
// for a delimiter and a copy never ends inside a character.
#pragma once

#include <cstring>

#include "platform/maker/IntlText.h"
#include "platform/sys/CodePage.h"

// Bytes of the character at `p` (1 to 4), 0 at the terminator. A character cut short by the
// terminator counts up to the terminator only.
inline int TextCharLen(const char* p) {
  if (*p == '\0') return 0;
  const char* next = CharNextExA(static_cast<WORD>(IntlCodePage()), p, 0);
  int n = static_cast<int>(next - p);
  if (n <= 0) return 1;
  for (int i = 1; i < n; ++i)
    if (p[i] == '\0') return i;
  return n;
}

// True when the character of `len` bytes at `p` is one of the characters of `set` (whole
// characters are compared, so two characters that share a lead byte stay apart).
inline bool TextCharInSet(const char* p, int len, const char* set) {
  if (!set) return false;
  for (const char* s = set; *s;) {
    int n = TextCharLen(s);
    if (n == len && std::memcmp(s, p, len) == 0) return true;
    s += n;
  }
  return false;
}
