// The body of a fetched reply as it arrives: kept as sent, or inflated where the server sent it
// compressed (gzip or deflate), up to a cap. The fetch inflates itself rather than leave it to
// Qt, which hands over what it inflated of a stream that was cut short as if it were whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace exch {

class ContentDecoder {
 public:
  ContentDecoder();
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // The reply's Content-Encoding: none or "identity", "gzip", "x-gzip", "deflate" (any case);
  // false for another (the content cannot be read).
  bool Start(std::string_view encoding);

  enum class Result { kOk, kTooLarge, kDamaged };
  // Appends what `data` gives to `out`, which may not pass `cap` bytes.
  Result Add(std::string_view data, std::string& out, std::int64_t cap);
  // Whether the content ended where its encoding says it ends (plain content always does).
  bool Complete() const;

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;  // none for plain content
  bool gzip_ = false;
  bool ended_ = false;  // the last stream read to its end, with nothing after it
};

}  // namespace exch
