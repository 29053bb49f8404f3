#include "platform/rtf/ByteSource.h"

#include <cstring>

#include <algorithm>

namespace rtf {

namespace {
constexpr std::int64_t kChunk = 16 * 1024;
}

ByteSource::ByteSource(QByteArrayView data) : data_(data.data()), len_(data.size()), budget_(0) {}

ByteSource::ByteSource(Fill fill, std::int64_t budget) : fill_(std::move(fill)), budget_(budget) {}

int ByteSource::Refill() {
  consumedBefore_ += pos_;
  pos_ = len_ = 0;
  if (!fill_ || failed_ || budget_ == 0) return -1;
  std::int64_t want = budget_ == kUnlimited ? kChunk : std::min(kChunk, budget_);
  buffer_.resize(static_cast<std::size_t>(want));
  std::int64_t got = fill_(buffer_.data(), want);
  if (got < 0) {
    failed_ = true;
    return -1;
  }
  got = std::min(got, want);  // a callback claiming more than it was given room for is not believed
  if (got == 0) {
    budget_ = 0;
    return -1;
  }
  if (budget_ != kUnlimited) budget_ -= got;
  data_ = buffer_.data();
  len_ = got;
  return static_cast<std::uint8_t>(data_[pos_++]);
}

void ByteSource::PutBack(const std::string& bytes) {
  // The bytes just read from the buffer in hand go back by stepping back over them: a whole text
  // in memory is never copied to look at its start.
  const auto n = static_cast<std::int64_t>(bytes.size());
  if (n == 0) return;  // nothing to give back; the buffer in hand may not exist yet
  if (n <= pos_ && std::memcmp(data_ + pos_ - n, bytes.data(), bytes.size()) == 0) {
    pos_ -= n;
    return;
  }
  std::string merged = bytes;
  merged.append(data_ + pos_, static_cast<std::size_t>(len_ - pos_));
  consumedBefore_ += pos_ - static_cast<std::int64_t>(bytes.size());
  buffer_ = std::move(merged);
  data_ = buffer_.data();
  len_ = static_cast<std::int64_t>(buffer_.size());
  pos_ = 0;
}

std::string ByteSource::TakeRest(std::int64_t limit) {
  std::string out;
  for (int c = Get(); c >= 0; c = Get()) {
    if (static_cast<std::int64_t>(out.size()) >= limit) {
      Unget();
      break;
    }
    out.push_back(static_cast<char>(c));
    // Whole remaining buffers at once.
    std::int64_t n = std::min(len_ - pos_, limit - static_cast<std::int64_t>(out.size()));
    out.append(data_ + pos_, static_cast<std::size_t>(n));
    pos_ += n;
  }
  return out;
}

}  // namespace rtf
