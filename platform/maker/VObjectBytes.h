// Byte tests for the vObject reader: letters without case, and tests eight bytes at a time for
// its scans over large texts.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/sys/ByteSearch.h"

namespace vobj {

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Equal bytes pass at once; two bytes differing only in the case bit must be a letter.
inline bool SameLettersNoCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x == y) continue;
    const unsigned small = x | 0x20u;
    if ((x ^ y) != 0x20u || small < 'a' || small > 'z') return false;
  }
  return true;
}

// ASCII letters compared without case; the lengths first, where most comparisons end.
inline bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameLettersNoCase(a.data(), b.data(), a.size());
}

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// The byte repeated in every byte of a word.
constexpr std::uint64_t Repeated(unsigned char c) { return 0x0101010101010101ull * c; }

// 0x80 in each byte of `w` that equals the byte repeated in `pattern`, 0 elsewhere (exact: no
// byte is marked that does not match).
inline std::uint64_t BytesEqual(std::uint64_t w, std::uint64_t pattern) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = w ^ pattern;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The same for finding the first such byte, in fewer steps: the first marked byte is exact,
// bytes after it may be marked wrongly (a borrow runs on past a match), and the mask is non-zero
// exactly when some byte matches.
inline std::uint64_t FirstBytesEqual(std::uint64_t w, std::uint64_t pattern) {
  const std::uint64_t x = w ^ pattern;
  return (x - Repeated(1)) & ~x & Repeated(0x80);
}

// The number of bytes marked in such a mask, without a library call where the processor's own
// count is not assumed.
inline int MarkedBytes(std::uint64_t mask) { return static_cast<int>(((mask >> 7) * 0x0101010101010101ull) >> 56); }

// The offset of the first marked byte of a non-zero mask (words are read little-endian).
inline int FirstMarked(std::uint64_t mask) { return std::countr_zero(mask) >> 3; }

// The first byte in [at, end) of the text at `p` that `marks` (a word in, a mask as BytesEqual
// or FirstBytesEqual gives out: only its first marked byte need be exact) marks, or `end`. Whole words are read from `at` on; the last few bytes are read as
// the word that ends at `end`, shifted so that bytes before `at` drop out (bytes shifted in are
// zero, which no mark may match). Nothing outside [p, p + end) is read.
template <class Marks>
inline std::size_t FindMarked(const char* p, std::size_t at, std::size_t end, Marks marks) {
  for (; at + 8 <= end; at += 8)
    if (const std::uint64_t m = marks(LoadWord(p + at))) return at + static_cast<std::size_t>(FirstMarked(m));
  if (at >= end) return end;
  if (end >= 8) {
    const std::uint64_t m = marks(LoadWord(p + end - 8) >> (8 * (8 - (end - at))));
    return m ? at + static_cast<std::size_t>(FirstMarked(m)) : end;
  }
  for (; at < end; ++at) {
    std::uint64_t w = static_cast<unsigned char>(p[at]);
    if (marks(w) & 0x80) return at;
  }
  return end;
}

// The bytes a longer search looks for sixteen at a time (sys::AnyBytes).
using WideBytes = sys::AnyBytes;

// The same search as FindMarked for longer texts: sixteen bytes at a time for `bytes` where the
// processor allows (`marks` marking the same bytes), the last few left to FindMarked.
template <class Marks>
inline std::size_t FindMarkedWide(const char* p, std::size_t at, std::size_t end, const WideBytes& bytes, Marks marks) {
  return sys::FindInBlocks(p, at, end, bytes) ? at : FindMarked(p, at, end, marks);
}

}  // namespace vobj
