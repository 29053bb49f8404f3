// The packed file's own checks: whatever the bytes, the reader refuses a damaged file and never
// reads outside it.
#include "platform/sys/ResourceFormat.h"

#include <gtest/gtest.h>

namespace {

using namespace sys::resfmt;
using sys::ResourceKind;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> SampleFile() {
  sys::MenuTemplate menu;
  sys::MenuItem open;
  open.id = 7;
  open.text = "Open";
  sys::MenuItem file;
  file.popup = true;
  file.text = "&File";
  file.children.push_back(open);
  menu.items.push_back(file);
  sys::DialogTemplate dialog;
  dialog.caption = "D";
  sys::DialogControl ok;
  ok.className = "BUTTON";
  ok.id = 1;
  ok.text = "OK";
  dialog.controls.push_back(ok);
  return BuildLibraryFile({
      {ResourceKind::String, 45, 0, Bytes("Halvern Desktop")},
      {ResourceKind::Menu, 3, 0, EncodeMenu(menu)},
      {ResourceKind::Dialog, 3, 0, EncodeDialog(dialog)},
      {ResourceKind::Accelerators, 3, 0, EncodeAccelerators({{{FVIRTKEY, 'O', 7}}})},
      {ResourceKind::Data, 9, 0, {1, 2, 3}},
      {ResourceKind::String, 2, 0, Bytes("")},
  });
}

// Puts the checksum right again after a deliberate change, so the structural checks are what refuse.
void Reseal(std::vector<std::uint8_t>& file) {
  const DWORD crc = Crc32(std::span(file).subspan(kHeaderSize));
  for (int k = 0; k < 4; ++k) file[20 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
}

void PutU32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) file[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// The checksum is the usual CRC-32 whatever the length and the alignment of the bytes: the
// check value of "123456789", and a bit-by-bit reference over every length and start below 40.
TEST(LibraryFile, ChecksumIsTheStandardCrc32AtEveryLengthAndStart) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xCBF43926u);
  auto bitwise = [](std::span<const std::uint8_t> bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t v : bytes) {
      c ^= v;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
  };
  std::vector<std::uint8_t> bytes(80);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (std::size_t start = 0; start < 40; ++start)
    for (std::size_t length = 0; length < 40; ++length) {
      const auto part = std::span(bytes).subspan(start, length);
      ASSERT_EQ(Crc32(part), bitwise(part)) << start << " " << length;
    }
}

TEST(LibraryFile, RoundTripSortsTheIndex) {
  const auto file = SampleFile();
  std::vector<IndexEntry> index;
  std::string error;
  ASSERT_TRUE(ReadLibraryIndex(file, index, error)) << error;
  ASSERT_EQ(index.size(), 6u);
  EXPECT_EQ(index[0].kind, ResourceKind::String);
  EXPECT_EQ(index[0].id, 2u);
  EXPECT_EQ(index[1].id, 45u);
  EXPECT_EQ(index[5].kind, ResourceKind::Data);
  sys::DialogTemplate dialog;
  ASSERT_TRUE(DecodeDialog(std::span(file).subspan(index[4].offset, index[4].size), dialog));
  EXPECT_EQ(dialog.controls.at(0).text, "OK");
}

TEST(LibraryFile, EveryTruncationIsRefused) {
  const auto file = SampleFile();
  for (std::size_t n = 0; n < file.size(); ++n) {
    std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<IndexEntry> index;
    std::string error;
    EXPECT_FALSE(ReadLibraryIndex(cut, index, error)) << "length " << n;
    EXPECT_TRUE(index.empty());
  }
}

TEST(LibraryFile, EveryFlippedByteIsRefused) {
  const auto file = SampleFile();
  for (std::size_t i = 0; i < file.size(); ++i) {
    auto bad = file;
    bad[i] ^= 0x5A;
    std::vector<IndexEntry> index;
    std::string error;
    EXPECT_FALSE(ReadLibraryIndex(bad, index, error)) << "byte " << i;
  }
}

// Damage that a matching checksum does not hide: each is caught by the structure checks.
TEST(LibraryFile, MalformedButSealedFilesAreRefused) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
  };
  const Case cases[] = {
      {"offset past the end", [](auto& f) { PutU32(f, kHeaderSize + 8, 0xFFFFFFF0u); }},
      {"size past the end", [](auto& f) { PutU32(f, kHeaderSize + 12, 0x7FFFFFFFu); }},
      {"offset inside the index", [](auto& f) { PutU32(f, kHeaderSize + 8, kHeaderSize); }},
      {"unknown kind", [](auto& f) { f[kHeaderSize] = 99; }},
      {"id beyond 16 bits", [](auto& f) { PutU32(f, kHeaderSize + 4, 0x10000u); }},
      {"out of order", [](auto& f) { PutU32(f, kHeaderSize + 4, 46); }},
      {"count larger than the index", [](auto& f) { PutU32(f, 12, 0x10000000u); }},
  };
  for (const Case& c : cases) {
    auto file = SampleFile();
    c.damage(file);
    Reseal(file);
    std::vector<IndexEntry> index;
    std::string error;
    EXPECT_FALSE(ReadLibraryIndex(file, index, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(LibraryFile, MalformedPayloadsAreRefused) {
  const std::vector<PackedEntry> cases[] = {
      {{ResourceKind::String, 1, 0, {0xC3}}},                          // cut UTF-8
      {{ResourceKind::String, 1, 0, {'a', 0, 'b'}}},                   // NUL inside a string
      {{ResourceKind::Menu, 1, 0, {1, 0}}},                            // one item, no bytes for it
      {{ResourceKind::Menu, 1, 0, {1, 0, 9, 0, 0, 0, 0, 0}}},          // unknown item kind
      {{ResourceKind::Accelerators, 1, 0, {1, 0, 1, 0, 'A', 0, 5}}},   // entry cut short
      {{ResourceKind::Accelerators, 1, 0, {1, 0, 0x80, 0, 'A', 0, 5, 0}}},  // unknown flag
      {{ResourceKind::Dialog, 1, 0, {0, 0, 0, 0}}},                    // header cut short
      {{ResourceKind::Bitmap, 1, 0, Bytes("GIF89a....")}},            // not a PNG
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::vector<IndexEntry> index;
    std::string error;
    EXPECT_FALSE(ReadLibraryIndex(BuildLibraryFile(cases[i]), index, error)) << "case " << i;
  }
  // A menu nested deeper than the reader accepts, built by hand: each level is one pop-up.
  std::vector<std::uint8_t> deep;
  for (int level = 0; level <= kMaxMenuDepth + 1; ++level) deep.insert(deep.end(), {1, 0, 1, 0, 0, 0, 0, 0});
  deep.insert(deep.end(), {0, 0});
  sys::MenuTemplate menu;
  EXPECT_FALSE(DecodeMenu(deep, menu));
}

TEST(LibraryFile, Utf8Validation) {
  EXPECT_TRUE(IsValidUtf8(Bytes("plain \xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80")));
  for (const char* bad : {"\x80", "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff"})
    EXPECT_FALSE(IsValidUtf8(Bytes(bad))) << bad;
}

}  // namespace
