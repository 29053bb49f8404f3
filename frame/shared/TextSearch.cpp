#include "frame/shared/TextSearch.h"

#include <cstring>

#include "frame/shared/TextChars.h"
#include "frame/shared/TextEdition.h"
#include "frame/shared/TextParse.h"
#include "platform/maker/IntlText.h"
#include "platform/sys/CodePage.h"

namespace {

constexpr int kWordMax = 120;

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Equal characters of the same byte length, compared by their upper-case forms.
bool SameCharNoCase(const char* a, const char* b, int len) {
  if (len == 1) return UpperAscii(*a) == UpperAscii(*b);
  char ua[8] = {}, ub[8] = {};
  std::memcpy(ua, a, len);
  std::memcpy(ub, b, len);
  CharUpperBuffA(ua, len);
  CharUpperBuffA(ub, len);
  return std::memcmp(ua, ub, len) == 0;
}

// Length of the match of `search` at `p`, or -1.
int MatchAt(const char* p, const char* search) {
  const char* q = p;
  const char* s = search;
  for (int ls; (ls = TextCharLen(s)) > 0; s += ls) {
    const int lq = TextCharLen(q);
    if (lq != ls || !SameCharNoCase(q, s, ls)) return -1;
    q += lq;
  }
  return static_cast<int>(q - p);
}

// Half-width katakana (Shift-JIS single bytes) that take a voiced or semi-voiced mark.
bool TakesMark(unsigned char kana, unsigned char mark) {
  const bool voicedRow = (kana >= 0xB6 && kana <= 0xC4) || (kana >= 0xCA && kana <= 0xCE);
  if (mark == 0xDE) return voicedRow;
  if (mark == 0xDF) return kana >= 0xCA && kana <= 0xCE;
  return false;
}

// Characters of the search text once half-width kana with their marks are widened into one.
int WidenedCharCount(const char* s) {
  int count = 0;
  for (int len; (len = TextCharLen(s)) > 0; s += len) {
    ++count;
    if (len == 1 && TakesMark(static_cast<unsigned char>(s[0]), static_cast<unsigned char>(s[1]))) ++s;
  }
  return count;
}

LPCSTR FindJapanese(LPCSTR text, LPCSTR search, int* matchBytes) {
  if (*text == '\0' || *search == '\0') return nullptr;
  const int n = WidenedCharCount(search);
  const DWORD flags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;
  for (const char* p = text; *p; p += TextCharLen(p)) {
    const char* q = p;
    for (int i = 0, len; i < n && (len = TextCharLen(q)) > 0; ++i) q += len;
    const int bytes = static_cast<int>(q - p);
    if (CompareStringA(IntlLocale(), flags, p, bytes, search, -1) == CSTR_EQUAL) {
      if (matchBytes) *matchBytes = bytes;
      return p;
    }
  }
  return nullptr;
}

}  // namespace

LPCSTR FindTextNoCaseSpan(LPCSTR text, LPCSTR search, int startLimit, int* matchBytes) {
  if (matchBytes) *matchBytes = 0;
  if (!text || !search || *text == '\0') return nullptr;
  if (IsJapaneseEdition()) return FindJapanese(text, search, matchBytes);
  unsigned starts = static_cast<WORD>(startLimit);
  // A search text that begins with an ASCII character can only match where that byte stands,
  // and where an ASCII byte always begins a character (UTF-8 and the single-byte pages, not
  // Shift-JIS, whose second bytes can be ASCII) every such byte is a start position of the walk
  // below. When the text has no more bytes than start positions allowed, those bytes are all
  // that need a look.
  const auto first = static_cast<unsigned char>(search[0]);
  if (first != 0 && first < 0x80 && sys::ResolveCodePage(IntlCodePage()) != CP_SHIFT_JIS) {
    const std::size_t bytes = std::strlen(text);
    if (bytes <= starts) {
      const char upper = UpperAscii(static_cast<char>(first));
      const char lower = upper >= 'A' && upper <= 'Z' ? static_cast<char>(upper + 32) : upper;
      for (const char *p = text, *end = text + bytes; p < end; ++p) {
        if (*p != upper && *p != lower) continue;
        const int len = MatchAt(p, search);
        if (len >= 0) {
          if (matchBytes) *matchBytes = len;
          return p;
        }
      }
      return nullptr;
    }
  }
  // Start positions advance by whole characters, so a match never begins inside one.
  for (const char* p = text; *p && starts > 0; p += TextCharLen(p), --starts) {
    const int len = MatchAt(p, search);
    if (len >= 0) {
      if (matchBytes) *matchBytes = len;
      return p;
    }
  }
  return nullptr;
}

LPCSTR FindTextNoCase(LPCSTR text, LPCSTR search, int startLimit) {
  return FindTextNoCaseSpan(text, search, startLimit, nullptr);
}

BOOL ContainsAllWords(LPCSTR text, LPCSTR wordList) {
  if (!wordList) return TRUE;
  char word[kWordMax + 1];
  for (const char* p = wordList; *p;) {
    const char* next = NextToken(p, word, ", ", kWordMax);
    if (word[0] != '\0' && !FindTextNoCase(text, word, -1)) return FALSE;
    if (next == p) break;  // nothing consumed: cannot happen with a positive limit, but never loop
    p = next;
  }
  return TRUE;
}
