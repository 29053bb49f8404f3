// A bounded cursor over the bytes of a store class record: every read checks the room left, so
// a damaged length or count never reads past the end of what was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sys/LittleEndian.h"

namespace store {

// The store classes' code for a malformed event block or record.
inline constexpr int kMalformedBlock = 673;

class ClassReader {
 public:
  ClassReader(const std::uint8_t* bytes, std::size_t room) : p_(bytes), room_(bytes ? room : 0) {}
  std::size_t Used() const { return pos_; }
  std::size_t Left() const { return room_ - pos_; }
  bool AtEnd() const { return pos_ >= room_; }
  const std::uint8_t* Here() const { return p_ + pos_; }
  bool Peek(std::uint8_t* b) const {
    if (pos_ >= room_) return false;
    *b = p_[pos_];
    return true;
  }
  bool Byte(std::uint8_t* b) {
    if (!Peek(b)) return false;
    ++pos_;
    return true;
  }
  bool U32(std::uint32_t* v) {
    if (Left() < 4) return false;
    *v = sys::LoadU32(p_ + pos_);
    pos_ += 4;
    return true;
  }
  bool Bytes(std::size_t n, std::string* out) {
    if (Left() < n) return false;
    if (out) out->assign(reinterpret_cast<const char*>(p_ + pos_), n);
    pos_ += n;
    return true;
  }
  bool Skip(std::size_t n) { return Bytes(n, nullptr); }

 private:
  const std::uint8_t* p_;
  std::size_t room_;
  std::size_t pos_ = 0;
};

// Appends little-endian words and raw bytes.
inline void AppendU32(std::string& out, std::uint32_t v) {
  char b[4];
  sys::StoreU32(b, v);
  out.append(b, 4);
}
inline void AppendU16(std::string& out, std::uint16_t v) {
  char b[2];
  sys::StoreU16(b, v);
  out.append(b, 2);
}

// Copies `text` into a caller's buffer of `room` bytes: the number written, -1 when it does not fit.
inline int CopyOut(std::string_view text, std::uint8_t* out, std::size_t room) {
  if (!out || text.size() > room) return -1;
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<std::uint8_t>(text[i]);
  return static_cast<int>(text.size());
}

}  // namespace store
