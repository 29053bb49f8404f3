// Byte tests eight bytes at a time for the vObject reader's scans over large texts.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace vobj {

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
