#include "store/TextSafeWord.h"

std::uint32_t HideHighBits(std::uint32_t& carrier, std::uint32_t value, int shift) {
  carrier = ((carrier | kTextSafeHighBits) & ~(kTextSafeHighBits >> shift)) |
            ((value & kTextSafeHighBits) >> shift);
  return value | kTextSafeHighBits;
}

std::uint32_t RestoreHighBits(std::uint32_t carrier, std::uint32_t stored, int shift) {
  const std::uint32_t a = carrier << shift;
  return a ^ ((stored ^ a) & 0x7F7F7F7Fu);
}

void PutTextSafeWord(char* at, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((word >> (8 * i)) & 0xFF);
}

std::uint32_t GetTextSafeWord(const char* at) {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  return word;
}
