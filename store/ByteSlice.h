#pragma once
// A bounded view into bytes read from a file: offsets and lengths come from the file itself, so
// each is checked against what was read before anything is looked at.

#include <cstdint>
#include <string_view>

namespace store {

// False when [offset, offset + length) does not lie inside `bytes`.
inline bool SliceBytes(std::string_view bytes, std::int64_t offset, std::int64_t length, std::string_view& out) {
  if (offset < 0 || length < 0 || offset > static_cast<std::int64_t>(bytes.size()) ||
      length > static_cast<std::int64_t>(bytes.size()) - offset)
    return false;
  out = bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  return true;
}

}  // namespace store
