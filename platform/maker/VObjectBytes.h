// Byte tests for the vObject reader: letters without case, and tests eight bytes at a time for
// its scans over large texts.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vobj {

inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline bool SameLettersNoCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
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

// The number of bytes marked in such a mask, without a library call where the processor's own
// count is not assumed.
inline int MarkedBytes(std::uint64_t mask) { return static_cast<int>(((mask >> 7) * 0x0101010101010101ull) >> 56); }

// The offset of the first marked byte of a non-zero mask (words are read little-endian).
inline int FirstMarked(std::uint64_t mask) { return std::countr_zero(mask) >> 3; }

}  // namespace vobj
