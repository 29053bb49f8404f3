/*
 * Changes texts inside the caller's buffer: replacing, padding, wrapping, filtering, trimming,
 * recoding, capitalizing and reversing. Only the replacement needs a work block; the other edits
 * shift or overwrite bytes directly. Edits that test characters walk forward from the start by
 * whole characters, because a byte seen alone could be the second half of a double-byte character.
 */
#include "frame/shared/TextEdit.h"

#include <algorithm>
#include <cstring>

#include "frame/shared/TextBlock.h"
#include "frame/shared/TextChars.h"
#include "frame/shared/TextMessages.h"
#include "frame/shared/TextSearch.h"

int ReplaceFirst(LPSTR text, LPCSTR search, LPCSTR replacement) {
  if (!text) return 0;
  if (!search) search = "";
  if (!replacement) replacement = "";
  const std::size_t textLen = std::strlen(text);
  const std::size_t replLen = std::strlen(replacement);
  // Large enough even when the match is empty and nothing is taken out. Building the result here
  // leaves the text untouched until the replacement has been copied.
  TextBlock work(textLen + replLen + 2);
  if (!work.get()) {
    ShowTextMessage(kTextOutOfMemoryMessage, kTextIconError);
    return 0;
  }
  int matchLen = 0;
  const char* hit = FindTextNoCaseSpan(text, search, -1, &matchLen);
  if (!hit) return static_cast<int>(textLen);
  const std::size_t at = static_cast<std::size_t>(hit - text);
  char* w = work.get();
  std::memcpy(w, text, at);
  std::memcpy(w + at, replacement, replLen);
  std::strcpy(w + at + replLen, text + at + matchLen);
  // Uses the length matched in the text, which can differ from that of the search text. With
  // "ab{N}cd" and a 4-byte value: 7 - 3 + 4 = 8.
  const std::size_t newLen = textLen - matchLen + replLen;
  std::memcpy(text, w, newLen + 1);
  return static_cast<int>(newLen);
}

BOOL InsertLeadingSpaces(LPSTR text, int n) {
  if (!text || n <= 0) return TRUE;
  // The ranges can overlap, hence memmove; the buffer must hold the old length + n + 1 bytes.
  std::memmove(text + n, text, std::strlen(text) + 1);
  std::memset(text, ' ', n);
  return TRUE;
}

void WrapInChars(LPSTR text, int opening, int closing) {
  if (!text) return;
  const std::size_t len = std::strlen(text);
  // The old terminator is not moved, as a new one is written two bytes further on: "ab" becomes
  // "(ab)" with its terminator at index 4, so the buffer needs the length + 3 bytes.
  std::memmove(text + 1, text, len);
  text[0] = static_cast<char>(opening);
  text[len + 1] = static_cast<char>(closing);
  text[len + 2] = '\0';
}

namespace {

// Every character of the set becomes `replacement`, or is dropped when `drop` is set.
void MapCharsInSet(LPSTR text, LPCSTR set, bool drop, char replacement) {
  if (!text || !set) return;
  // The write position never passes the read position, since a character keeps its size, shrinks
  // to one byte or disappears.
  char* out = text;
  for (const char* p = text; *p;) {
    const int len = TextCharLen(p);
    if (!TextCharInSet(p, len, set)) {
      std::memmove(out, p, len);
      out += len;
    } else if (!drop) {
      *out++ = replacement;
    }
    p += len;
  }
  *out = '\0';
}

}  // namespace

void ReplaceCharsInSet(LPSTR text, LPCSTR set, int character) {
  MapCharsInSet(text, set, false, static_cast<char>(character));
}

void RemoveCharsInSet(LPSTR text, LPCSTR set) { MapCharsInSet(text, set, true, '\0'); }

void TrimTrailingChars(LPSTR text, LPCSTR set) {
  if (!text || !set) return;
  // Walk forward by characters: testing bytes from the end could take the second byte of a
  // double-byte character for a set character.
  char* keepEnd = text;
  for (char* p = text; *p;) {
    const int len = TextCharLen(p);
    // Ends up just past the last character outside the set: "a b  " trimmed of blanks is cut at 3,
    // and a text made only of set characters becomes empty.
    if (!TextCharInSet(p, len, set)) keepEnd = p + len;
    p += len;
  }
  *keepEnd = '\0';
}

BOOL DecodeTildes(LPSTR text) {
  if (!text) return TRUE;
  for (char* p = text; *p;) {
    const int len = TextCharLen(p);
    if (len == 1) {
      // EncodeTildes brings back the tildes, but a blank made from TAB or DEL stays a blank.
      if (*p == '\t' || *p == 0x7F) *p = ' ';
      else if (*p == '~') *p = 0x10;
    }
    p += len;
  }
  return TRUE;
}

BOOL EncodeTildes(LPSTR text) {
  if (!text) return TRUE;
  for (char* p = text; *p;) {
    const int len = TextCharLen(p);
    if (len == 1 && *p == 0x10) *p = '~';
    p += len;
  }
  return TRUE;
}

BOOL CapitalizeWords(LPSTR text) {
  if (!text) return TRUE;
  CharLowerA(text);
  bool wordStart = true;
  for (char* p = text; *p;) {
    const int len = TextCharLen(p);
    if (len == 1 && *p == ' ') {
      wordStart = true;
    } else {
      // Only a blank starts a new word, so "JOHN o'NEIL" becomes "John O'neil".
      if (wordStart) CharUpperBuffA(p, len);
      wordStart = false;
    }
    p += len;
  }
  return TRUE;
}

BOOL ReverseText(LPSTR first, LPSTR last) {
  if (!first || !last || last <= first) return TRUE;
  // Swap the bytes inside each multi-byte character first, so that after the whole range is
  // reversed every character reads as before. A character cut by `last` counts as its bytes.
  for (char* p = first; p <= last && *p;) {
    int len = TextCharLen(p);
    if (p + len - 1 > last) len = 1;
    if (len > 1) std::reverse(p, p + len);
    p += len;
  }
  // The bytes A, B1, B2, C were first turned into A, B2, B1, C and now become C, B1, B2, A. The +
  // 1 is there because `last` is inclusive.
  std::reverse(first, last + 1);
  return TRUE;
}
