// The sixteen-byte search against a plain loop: every length up to a few blocks, every start and
// every place of the byte looked for, in a buffer of exactly the text's size (a read past it shows
// under the sanitizer).
#include "platform/sys/ByteSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace {

std::size_t PlainFind(std::string_view s, std::size_t at, const sys::AnyBytes& bytes) {
  for (; at < s.size(); ++at)
    if (s[at] == bytes.a || s[at] == bytes.b || s[at] == bytes.c || s[at] == bytes.d ||
        (bytes.high && static_cast<unsigned char>(s[at]) >= 0x80))
      return at;
  return s.size();
}

// Each of the four bytes and a high byte in turn is the one found; a byte looked for stands after
// it too, so that the first is the one to find.
TEST(SysByteSearch, FindFirstOfAgreesWithAPlainLoopForEveryLengthStartAndPlace) {
  const sys::AnyBytes bytes{'\\', '{', '}', ':', true};
  const char found[] = {'\\', '{', '}', ':', '\xc3'};
  for (std::size_t n = 0; n <= 50; ++n) {
    for (std::size_t hit = 0; hit <= n; ++hit) {  // hit == n: nothing to find
      auto buffer = std::make_unique<char[]>(n);
      for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>('a' + i % 26);
      if (hit < n) buffer[hit] = found[hit % 5];
      if (hit + 1 < n) buffer[hit + 1] = '{';
      const std::string_view s(buffer.get(), n);
      for (std::size_t at = 0; at <= n; ++at)
        ASSERT_EQ(sys::FindFirstOf(s.data(), at, n, bytes), PlainFind(s, at, bytes)) << "length " << n << " hit " << hit << " from " << at;
    }
  }
  // Without `high`, high bytes are text like any other; a zero byte is never high.
  const std::string_view utf8("abcdefghijklmnop\xc3\xbc\0qrstuvwxyz0123456789:", 40);
  EXPECT_EQ(sys::FindFirstOf(utf8.data(), 0, utf8.size(), {':', ':', ':', ':'}), 39u);
  EXPECT_EQ(sys::FindFirstOf(utf8.data(), 0, utf8.size(), {'\x80', '\x80', '\x80', '\x80', true}), 16u);
  EXPECT_EQ(sys::FindFirstOf(utf8.data(), 18, utf8.size(), {'\x80', '\x80', '\x80', '\x80', true}), 40u);
}

}  // namespace
