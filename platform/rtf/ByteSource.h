// Bytes for the readers, from memory or pulled chunk by chunk from a callback, with an optional
// budget: the source never asks for, nor hands out, more bytes than the budget allows.
#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rtf {

class ByteSource {
 public:
  // Fills up to `max` bytes; returns the count, 0 at the end, below 0 on failure.
  using Fill = std::function<std::int64_t(char* buffer, std::int64_t max)>;
  static constexpr std::int64_t kUnlimited = -1;

  explicit ByteSource(QByteArrayView data);
  ByteSource(Fill fill, std::int64_t budget);

  // The next byte (0-255), or -1 at the end.
  int Get() {
    if (pos_ < len_) return static_cast<std::uint8_t>(data_[pos_++]);
    return Refill();
  }
  // Steps back over the byte just returned by Get().
  void Unget() {
    if (pos_ > 0) --pos_;
  }
  // The bytes buffered after the current position (possibly none), to be scanned in bulk;
  // Skip() then steps over those taken.
  std::string_view Buffered() const {
    return {data_ + pos_, static_cast<std::size_t>(len_ - pos_)};
  }
  void Skip(std::size_t n) { pos_ += static_cast<std::int64_t>(n); }
  // Puts bytes back in front of what is left, to be read again.
  void PutBack(const std::string& bytes);
  // Everything not read yet, up to `limit` bytes.
  std::string TakeRest(std::int64_t limit);

  std::int64_t Consumed() const { return consumedBefore_ + pos_; }
  bool Failed() const { return failed_; }

 private:
  int Refill();

  const char* data_ = nullptr;
  std::int64_t pos_ = 0;
  std::int64_t len_ = 0;
  std::string buffer_;
  Fill fill_;
  std::int64_t budget_ = kUnlimited;  // bytes the callback may still deliver
  std::int64_t consumedBefore_ = 0;   // bytes of earlier buffers, already counted
  bool failed_ = false;
};

}  // namespace rtf
