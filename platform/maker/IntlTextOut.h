// A caller's text buffer filled piece by piece: whole characters of the active code page only,
// never more than size - 1 bytes, always zero-terminated.
#pragma once

#include <cstring>
#include <string_view>

#include "platform/sys/CodePage.h"

class IntlTextOut {
 public:
  IntlTextOut(char* buffer, int size) : buffer_(buffer), size_(size) {
    if (size_ > 0) buffer_[0] = '\0';
  }
  // Appends what fits of `text`; false when something was left out.
  bool Append(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t n = sys::CharLength(CP_ACP, text.data() + i, text.size() - i);
      if (n == 0) break;  // a NUL inside the text ends it
      if (len_ + static_cast<int>(n) > size_ - 1) {
        full_ = true;
        return false;
      }
      std::memcpy(buffer_ + len_, text.data() + i, n);
      len_ += static_cast<int>(n);
      buffer_[len_] = '\0';
      i += n;
    }
    return true;
  }
  int Length() const { return len_; }
  bool Full() const { return full_; }

 private:
  char* buffer_;
  int size_;
  int len_ = 0;
  bool full_ = false;
};
