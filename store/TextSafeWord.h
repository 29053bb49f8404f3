// Numeric words kept inside text fields: every stored byte has bit 7 set, and the lost high bits
// of up to four words travel in a carrier word stored ahead of them. Word k of a group (1-4)
// uses the shift 8 - k.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kTextSafeHighBits = 0x80808080u;
// A new carrier, and the stored form of an unset word.
inline constexpr std::uint32_t kTextSafeUnset = 0x80808080u;

// Returns the stored form of `value` and moves its high bits into `carrier` (shift 4-7).
std::uint32_t HideHighBits(std::uint32_t& carrier, std::uint32_t value, int shift);
// The value of a stored word, its high bits taken from the carrier.
std::uint32_t RestoreHighBits(std::uint32_t carrier, std::uint32_t stored, int shift);

// Little-endian 32-bit words inside text buffers.
void PutTextSafeWord(char* at, std::uint32_t word);
std::uint32_t GetTextSafeWord(const char* at);
