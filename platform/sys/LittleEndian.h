#pragma once
// Little-endian field access for every binary format the program reads and writes: the files keep
// their bytes in this order whatever the machine's, so no format code reads a word through a cast.

#include <cstdint>

namespace sys {

// Works on char, signed char and unsigned char buffers alike.
template <typename Byte>
inline std::uint16_t LoadU16(const Byte* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                    (static_cast<unsigned>(static_cast<unsigned char>(p[1])) << 8));
}

template <typename Byte>
inline std::uint32_t LoadU32(const Byte* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}

template <typename Byte>
inline void StoreU16(Byte* p, std::uint16_t v) {
  p[0] = static_cast<Byte>(v & 0xFF);
  p[1] = static_cast<Byte>(v >> 8);
}

template <typename Byte>
inline void StoreU32(Byte* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<Byte>((v >> (8 * i)) & 0xFF);
}

}  // namespace sys
