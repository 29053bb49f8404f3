/*
 * Splits a word into a stored form without zero bytes and high bits kept in a carrier; both
 * directions need the same shift.
 */
#include "store/TextSafeWord.h"

#include "platform/sys/LittleEndian.h"

std::uint32_t HideHighBits(std::uint32_t& carrier, std::uint32_t value, int shift) {
  // With shift 7, value 0x80 turns carrier 0x80808080 into 0x80808081.
  carrier = ((carrier | kTextSafeHighBits) & ~(kTextSafeHighBits >> shift)) |
            ((value & kTextSafeHighBits) >> shift);
  return value | kTextSafeHighBits;
}

std::uint32_t RestoreHighBits(std::uint32_t carrier, std::uint32_t stored, int shift) {
  const std::uint32_t a = carrier << shift;
  // Takes bit 7 of each byte from the shifted carrier, the rest from `stored`.
  return a ^ ((stored ^ a) & 0x7F7F7F7Fu);
}

void PutTextSafeWord(char* at, std::uint32_t word) { sys::StoreU32(at, word); }

std::uint32_t GetTextSafeWord(const char* at) { return sys::LoadU32(at); }
