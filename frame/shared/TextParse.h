// Parsing and copying of zero-terminated multi-byte texts. Each parser first empties `out`,
// copies whole characters only and returns a pointer into the source text. The byte limit is a
// true bound: at most `limit` bytes are copied, so `out` needs limit + 1 bytes.
#pragma once

#include <memory>

#include "platform/sys/WinTypes.h"

// Skips blanks, copies the next blank-delimited word and skips the blanks after it. Returns the
// rest (inside the word when the limit cut it).
LPCSTR NextWord(LPCSTR text, LPSTR out, int limit);
// The same; the blanks are skipped byte by byte.
LPCSTR NextWordBytewise(LPCSTR text, LPSTR out, int limit);
// Copies up to the delimiter, the end or the limit. Returns the rest, past the delimiter when
// the copy stopped at one.
LPCSTR CopyUntilChar(LPCSTR text, LPSTR out, int delimiter, int limit);
// Skips to the first opening character (none: out empty, the end is returned) and copies what
// follows up to the closing character, the end or the limit. Returns the position after the
// copied part, past the closing character when the copy stopped at one.
LPCSTR CopyBetween(LPCSTR text, LPSTR out, int opening, int closing, int limit);
// Like CopyBetween, but copies only when the closing character follows within fewer than
// `limit` bytes; otherwise out stays empty and the position where the scan stopped is returned.
LPCSTR CopyEnclosed(LPCSTR text, LPSTR out, int opening, int closing, int limit);
// When the text does not start with a delimiter of the set, copies characters until the next
// one is a delimiter, the end or the limit; then skips all delimiters. Returns the rest.
LPCSTR NextToken(LPCSTR text, LPSTR out, LPCSTR delimiters, int limit);
// Just past the n-th delimiter, or the end of the text.
LPCSTR SkipPastDelimiters(LPCSTR text, int n, int delimiter);
// Copies whole characters as long as at most n bytes are used, then the terminator (out needs
// n + 1 bytes). Returns the end of out (its terminator).
LPSTR CopyBytesDbcsSafe(LPSTR out, LPCSTR text, int n);
// A copy of `length` bytes in a new zero-filled block of length + 1 bytes; null when the
// block cannot be had or the arguments are bad.
std::unique_ptr<char[]> DuplicateBytes(LPCSTR source, int length);

// The same parsers on writable texts, returning a writable position.
inline LPSTR NextWord(LPSTR text, LPSTR out, int limit) {
  return const_cast<LPSTR>(NextWord(static_cast<LPCSTR>(text), out, limit));
}
inline LPSTR NextWordBytewise(LPSTR text, LPSTR out, int limit) {
  return const_cast<LPSTR>(NextWordBytewise(static_cast<LPCSTR>(text), out, limit));
}
inline LPSTR CopyUntilChar(LPSTR text, LPSTR out, int delimiter, int limit) {
  return const_cast<LPSTR>(CopyUntilChar(static_cast<LPCSTR>(text), out, delimiter, limit));
}
inline LPSTR CopyBetween(LPSTR text, LPSTR out, int opening, int closing, int limit) {
  return const_cast<LPSTR>(CopyBetween(static_cast<LPCSTR>(text), out, opening, closing, limit));
}
inline LPSTR CopyEnclosed(LPSTR text, LPSTR out, int opening, int closing, int limit) {
  return const_cast<LPSTR>(CopyEnclosed(static_cast<LPCSTR>(text), out, opening, closing, limit));
}
inline LPSTR NextToken(LPSTR text, LPSTR out, LPCSTR delimiters, int limit) {
  return const_cast<LPSTR>(NextToken(static_cast<LPCSTR>(text), out, delimiters, limit));
}
inline LPSTR SkipPastDelimiters(LPSTR text, int n, int delimiter) {
  return const_cast<LPSTR>(SkipPastDelimiters(static_cast<LPCSTR>(text), n, delimiter));
}
