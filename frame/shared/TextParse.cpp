#include "frame/shared/TextParse.h"

#include <cstring>
#include <new>

#include "frame/shared/TextChars.h"

namespace {

// True when the character at p is the single-byte character c.
inline bool IsChar(const char* p, int len, int c) { return len == 1 && *p == static_cast<char>(c); }

// Copies whole characters from `p` while `stop` says go on and the limit allows; returns the
// first character not copied. `out` is kept terminated.
template <typename Stop>
const char* CopyWhile(const char* p, char* out, int limit, Stop stop) {
  int used = 0;
  for (int len; (len = TextCharLen(p)) > 0; p += len) {
    if (stop(p, len) || used + len > limit) break;
    std::memcpy(out + used, p, len);
    used += len;
  }
  if (out) out[used] = '\0';
  return p;
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

LPCSTR NextWordImpl(LPCSTR text, LPSTR out, int limit) {
  if (!out) return text;
  out[0] = '\0';
  if (!text) return text;
  const char* p = SkipBlanks(text);
  const char* rest = CopyWhile(p, out, limit, [](const char* c, int len) { return IsChar(c, len, ' '); });
  if (*rest != '\0' && *rest != ' ') return rest;  // the limit cut the word
  return SkipBlanks(rest);
}

}  // namespace

LPCSTR NextWord(LPCSTR text, LPSTR out, int limit) { return NextWordImpl(text, out, limit); }

// A blank is one byte in every code page we use, so skipping byte by byte and character by
// character find the same word.
LPCSTR NextWordBytewise(LPCSTR text, LPSTR out, int limit) { return NextWordImpl(text, out, limit); }

LPCSTR CopyUntilChar(LPCSTR text, LPSTR out, int delimiter, int limit) {
  if (!out) return text;
  out[0] = '\0';
  if (!text) return text;
  const char* rest =
      CopyWhile(text, out, limit, [delimiter](const char* c, int len) { return IsChar(c, len, delimiter); });
  if (TextCharLen(rest) == 1 && *rest == static_cast<char>(delimiter)) ++rest;
  return rest;
}

LPCSTR CopyBetween(LPCSTR text, LPSTR out, int opening, int closing, int limit) {
  if (!out) return text;
  out[0] = '\0';
  if (!text) return text;
  const char* open = IntlFindChar(text, opening);
  if (!open) return text + std::strlen(text);
  return CopyUntilChar(open + 1, out, closing, limit);
}

LPCSTR CopyEnclosed(LPCSTR text, LPSTR out, int opening, int closing, int limit) {
  if (!out) return text;
  out[0] = '\0';
  if (!text) return text;
  const char* open = IntlFindChar(text, opening);
  if (!open) return text + std::strlen(text);
  const char* start = open + 1;
  int used = 0;
  const char* q = start;
  for (int len; (len = TextCharLen(q)) > 0; q += len) {
    if (IsChar(q, len, closing)) {
      if (used >= limit) return q;
      std::memcpy(out, start, used);
      out[used] = '\0';
      return q + 1;
    }
    if (used + len >= limit) return q;  // the enclosed text would not be shorter than the limit
    used += len;
  }
  return q;
}

LPCSTR NextToken(LPCSTR text, LPSTR out, LPCSTR delimiters, int limit) {
  if (!out) return text;
  out[0] = '\0';
  if (!text) return text;
  auto isDelimiter = [delimiters](const char* c, int len) { return TextCharInSet(c, len, delimiters); };
  const char* p = CopyWhile(text, out, limit, isDelimiter);
  for (int len; (len = TextCharLen(p)) > 0 && isDelimiter(p, len); p += len) {
  }
  return p;
}

LPCSTR SkipPastDelimiters(LPCSTR text, int n, int delimiter) {
  if (!text) return text;
  const char* p = text;
  for (int len; n > 0 && (len = TextCharLen(p)) > 0; p += len) {
    if (IsChar(p, len, delimiter) && --n == 0) return p + 1;
  }
  return p;
}

LPSTR CopyBytesDbcsSafe(LPSTR out, LPCSTR text, int n) {
  if (!out) return out;
  if (!text) {
    out[0] = '\0';
    return out;
  }
  int used = 0;
  for (int len; (len = TextCharLen(text + used)) > 0 && used + len <= n;) used += len;
  std::memmove(out, text, used);
  out[used] = '\0';
  return out + used;
}

std::unique_ptr<char[]> DuplicateBytes(LPCSTR source, int length) {
  if (!source || length < 0) return nullptr;
  try {
    auto copy = std::make_unique<char[]>(static_cast<std::size_t>(length) + 1);  // zero-filled
    std::memcpy(copy.get(), source, length);
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
