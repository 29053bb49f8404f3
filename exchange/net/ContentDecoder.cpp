#include "exchange/net/ContentDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace exch {

namespace {

constexpr std::size_t kOutPiece = 64 * 1024;

std::string Lower(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

struct ContentDecoder::Stream {
  z_stream z{};
  bool open = false;
  ~Stream() {
    if (open) inflateEnd(&z);
  }
};

ContentDecoder::ContentDecoder() = default;
ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::Start(std::string_view encoding) {
  stream_.reset();
  ended_ = false;
  const std::string name = Lower(encoding);
  if (name.empty() || name == "identity") return true;
  gzip_ = name == "gzip" || name == "x-gzip";
  if (!gzip_ && name != "deflate") return false;
  stream_ = std::make_unique<Stream>();
  // gzip with its header and trailer (whose length and CRC inflate checks); deflate as zlib data.
  stream_->open = inflateInit2(&stream_->z, gzip_ ? 16 + MAX_WBITS : MAX_WBITS) == Z_OK;
  return stream_->open;
}

ContentDecoder::Result ContentDecoder::Add(std::string_view data, std::string& out, std::int64_t cap) {
  if (!stream_) {
    if (static_cast<std::int64_t>(out.size() + data.size()) > cap) return Result::kTooLarge;
    out.append(data);
    return Result::kOk;
  }
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  for (;;) {
    if (ended_) {
      if (z.avail_in == 0) break;
      // Only gzip may go on: a further member of the same content.
      if (!gzip_ || inflateReset(&z) != Z_OK) return Result::kDamaged;
      ended_ = false;
    }
    const std::size_t at = out.size();
    const std::size_t room = static_cast<std::size_t>(std::clamp<std::int64_t>(cap - static_cast<std::int64_t>(at), 0, kOutPiece));
    out.resize(at + room + 1);  // one byte more than the cap allows, to see it passed
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = static_cast<uInt>(room + 1);
    const int r = inflate(&z, Z_NO_FLUSH);
    const bool full = z.avail_out == 0;  // inflate may hold more output
    out.resize(out.size() - z.avail_out);
    if (static_cast<std::int64_t>(out.size()) > cap) return Result::kTooLarge;
    if (r == Z_STREAM_END) {
      ended_ = true;
    } else if (r == Z_OK || r == Z_BUF_ERROR) {
      if (z.avail_in == 0 && !full) break;  // the rest comes with the next piece
      if (r == Z_BUF_ERROR && !full) return Result::kDamaged;
    } else {
      return Result::kDamaged;
    }
  }
  return Result::kOk;
}

bool ContentDecoder::Complete() const { return !stream_ || ended_; }

}  // namespace exch
