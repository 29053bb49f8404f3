// The reader's word-at-a-time byte search against a plain loop: every length up to a few words,
// every start and every place of the byte looked for, in a buffer of exactly the text's size.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "platform/maker/VObjectBytes.h"

namespace {

std::size_t PlainFind(std::string_view s, std::size_t at, char a, char b) {
  for (; at < s.size(); ++at)
    if (s[at] == a || s[at] == b) return at;
  return s.size();
}

// Both kinds of marks; after the byte looked for stands one a bit away from it (';' after ':'),
// where the shorter test may mark a byte wrongly.
TEST(MakerVObjectBytes, FindMarkedAgreesWithAPlainLoopForEveryLengthStartAndPlace) {
  const auto exact = [](std::uint64_t w) { return vobj::BytesEqual(w, vobj::Repeated(':')) | vobj::BytesEqual(w, vobj::Repeated('"')); };
  const auto first = [](std::uint64_t w) {
    return vobj::FirstBytesEqual(w, vobj::Repeated(':')) | vobj::FirstBytesEqual(w, vobj::Repeated('"'));
  };
  for (std::size_t n = 0; n <= 27; ++n) {
    for (std::size_t hit = 0; hit <= n; ++hit) {  // hit == n: nothing to find
      auto buffer = std::make_unique<char[]>(n + 1);
      for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>('a' + i % 26);
      if (hit < n) buffer[hit] = (hit % 2) ? '"' : ':';
      if (hit + 1 < n) buffer[hit + 1] = ';';
      const std::string_view s(buffer.get(), n);
      for (std::size_t at = 0; at <= n; ++at) {
        const std::size_t expected = PlainFind(s, at, ':', '"');
        ASSERT_EQ(vobj::FindMarked(s.data(), at, n, exact), expected) << "length " << n << " hit " << hit << " from " << at;
        ASSERT_EQ(vobj::FindMarked(s.data(), at, n, first), expected) << "length " << n << " hit " << hit << " from " << at;
      }
    }
  }
}

// The sixteen-byte search of longer texts, over the lengths where it hands the last bytes on.
TEST(MakerVObjectBytes, FindMarkedWideAgreesWithAPlainLoopForEveryLengthStartAndPlace) {
  const auto first = [](std::uint64_t w) {
    return vobj::FirstBytesEqual(w, vobj::Repeated(':')) | vobj::FirstBytesEqual(w, vobj::Repeated('"'));
  };
  const vobj::WideBytes wide{':', '"', ':', '"'};
  for (std::size_t n = 0; n <= 50; ++n) {
    for (std::size_t hit = 0; hit <= n; ++hit) {
      auto buffer = std::make_unique<char[]>(n + 1);
      for (std::size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>('a' + i % 26);
      if (hit < n) buffer[hit] = (hit % 2) ? '"' : ':';
      if (hit + 1 < n) buffer[hit + 1] = ';';
      const std::string_view s(buffer.get(), n);
      for (std::size_t at = 0; at <= n; ++at)
        ASSERT_EQ(vobj::FindMarkedWide(s.data(), at, n, wide, first), PlainFind(s, at, ':', '"'))
            << "length " << n << " hit " << hit << " from " << at;
    }
  }
  // High bytes, looked for alone with a high byte standing for the four.
  const auto high = [](std::uint64_t w) { return w & vobj::Repeated(0x80); };
  const vobj::WideBytes highBytes{'\x80', '\x80', '\x80', '\x80', true};
  const std::string_view utf8("abcdefghijklmnopqrstuvwxyz\0\0abcd\xc3\xbc", 35);  // zero bytes are not high
  EXPECT_EQ(vobj::FindMarkedWide(utf8.data(), 0, utf8.size(), highBytes, high), 32u);
  EXPECT_EQ(vobj::FindMarkedWide(utf8.data(), 0, 32, highBytes, high), 32u);
  EXPECT_EQ(vobj::FindMarkedWide(utf8.data(), 33, utf8.size(), highBytes, high), 33u);
}

TEST(MakerVObjectBytes, TheLastWordReadBackwardsNeverFindsBytesBeforeTheStart) {
  const auto semis = [](std::uint64_t w) { return vobj::FirstBytesEqual(w, vobj::Repeated(';')); };
  const std::string_view s(";;;;;;;;;;abc\0\0", 15);  // the search starts past every ';'
  EXPECT_EQ(vobj::FindMarked(s.data(), 10, s.size(), semis), s.size());
  const auto high = [](std::uint64_t w) { return w & vobj::Repeated(0x80); };
  const std::string_view utf8("abcdefgh\xc3\xbc", 10);
  EXPECT_EQ(vobj::FindMarked(utf8.data(), 0, utf8.size(), high), 8u);
  EXPECT_EQ(vobj::FindMarked(utf8.data(), 9, utf8.size(), high), 9u);
}

}  // namespace
