// Byte tests for the vObject reader: letters without case, and tests eight bytes at a time for
// its scans over large texts.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes a longer search looks for sixteen at a time: up to four (one repeated to look for
// fewer), and with `high` every byte from 0x80 on.
struct WideBytes {
  char a, b, c, d;
  bool high = false;
};

// The same search as FindMarked for longer texts: sixteen bytes at a time for `bytes` where the
// processor allows (`marks` marking the same bytes), the last few left to FindMarked.
template <class Marks>
inline std::size_t FindMarkedWide(const char* p, std::size_t at, std::size_t end, const WideBytes& bytes, Marks marks) {
#if defined(__SSE2__)
  const __m128i a = _mm_set1_epi8(bytes.a), b = _mm_set1_epi8(bytes.b), c = _mm_set1_epi8(bytes.c),
                d = _mm_set1_epi8(bytes.d);
  for (; at + 16 <= end; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_or_si128(_mm_cmpeq_epi8(v, c), _mm_cmpeq_epi8(v, d)));
    const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(bytes.high ? _mm_or_si128(hit, v) : hit));
    if (m) return at + static_cast<std::size_t>(std::countr_zero(m));
  }
#else
  (void)bytes;
#endif
  return FindMarked(p, at, end, marks);
}

}  // namespace vobj
