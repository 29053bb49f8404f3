/*
 * Checks the decoding, placing, naming and loading of one-bit PCX pictures. Test files are put
 * together in memory from a 128-byte header and run-length data, and the decoded block is read
 * back through a helper that undoes its bottom-up order. Damaged and unsupported input must be
 * refused or decoded into a block of the right size. Only the loading test needs a folder on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "glance/rules/PcxPicture.h"
#include "platform/sys/LittleEndian.h"
#include "tests/glance/rules/GlanceRulesTestSupport.h"

namespace {

using glance::PcxPicture;

// The first corner stays at 0,0 and the last one is inclusive, hence the minus one. Impossible
// sizes can be asked for on purpose: a width of -5 is stored as 0xFFFA.
std::string Header(int width, int height, int bytesPerLine, int bitsPerPixel = 1, int planes = 1) {
  std::string h(128, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(h.data());
  p[0] = 10;
  p[2] = 1;
  p[3] = static_cast<std::uint8_t>(bitsPerPixel);
  sys::StoreU16(p + 8, static_cast<std::uint16_t>(width - 1));
  sys::StoreU16(p + 10, static_cast<std::uint16_t>(height - 1));
  p[65] = static_cast<std::uint8_t>(planes);
  sys::StoreU16(p + 66, static_cast<std::uint16_t>(bytesPerLine));
  return h;
}

// Every scan line as one run of `value` (runs of at most 63 bytes).
std::string RunLines(int height, int bytesPerLine, std::uint8_t value) {
  std::string data;
  for (int y = 0; y < height; ++y)
    for (int left = bytesPerLine; left > 0; left -= 63) {
      // The two top bits mark a run and the low six hold its length, so 14 bytes become 0xCE and
      // the value. A line of 1125 bytes takes 17 runs of 63 and one of 54. Each line starts a new
      // run.
      data += static_cast<char>(0xC0 | std::min(left, 63));
      data += static_cast<char>(value);
    }
  return data;
}

std::uint8_t Row(const PcxPicture& p, int line, int byte) {
  return p.bits[static_cast<std::size_t>(p.height - 1 - line) * p.stride + byte];
}

TEST(GlancePcxPicture, DecodesScanLinesBottomUpInAlignedRows) {
  // 40 pixels: 5 bytes a line, stride 8; the first line is the block's last row.
  std::string file = Header(40, 2, 6);
  // Bytes below 0xC0 stand for themselves, so this line needs no run marks.
  file += std::string("\x01\x02\x03\x04\x05\x06", 6);  // line 0, plain bytes
  file += std::string("\xC6\x0F", 2);                   // line 1, one run
  PcxPicture p;
  ASSERT_TRUE(glance::DecodePcx(file, p));
  EXPECT_EQ(p.width, 40);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.stride, 8);
  EXPECT_EQ(Row(p, 0, 0), 1);
  EXPECT_EQ(Row(p, 0, 5), 6);   // within the stride it is kept
  // The bytes that only fill the row up to its stride must be zero.
  EXPECT_EQ(Row(p, 0, 6), 0);
  EXPECT_EQ(Row(p, 1, 0), 0x0F);
  EXPECT_EQ(Row(p, 1, 5), 0x0F);
  EXPECT_EQ(Row(p, 1, 6), 0);
}

TEST(GlancePcxPicture, ARunAcrossALineEndDoesNotSpillIntoTheNextRow) {
  // Two bytes a line; a run of 3 at the start of line 0 ends with the line; line 1 follows.
  std::string file = Header(16, 2, 2);
  file += std::string("\xC3\xAA", 2);
  file += std::string("\x11\x22", 2);
  PcxPicture p;
  ASSERT_TRUE(glance::DecodePcx(file, p));
  EXPECT_EQ(Row(p, 0, 0), 0xAA);
  EXPECT_EQ(Row(p, 0, 1), 0xAA);
  EXPECT_EQ(Row(p, 1, 0), 0x11);
  EXPECT_EQ(Row(p, 1, 1), 0x22);
}

TEST(GlancePcxPicture, RefusesHeadersItCannotDraw) {
  struct Case {
    const char* name;
    std::string file;
  };
  // Each case breaks one rule. A row of 64 pixels needs 8 bytes but declares 4, while 9000 pixels
  // rightly declare 1125, so there only the width can be the reason for refusal.
  const std::vector<Case> cases = {
      {"four bits per pixel", Header(8, 1, 4, 4) + std::string("\x01\x02\x03\x04", 4)},
      {"two planes", Header(8, 1, 1, 1, 2) + "\x01\x01"},
      {"bytes per line below the row", Header(64, 1, 4) + RunLines(1, 4, 0)},
      {"negative width", Header(-5, 1, 4) + RunLines(1, 4, 0)},
      {"too wide", Header(9000, 1, 1125) + RunLines(1, 1125, 0)},
      {"short header", std::string(100, '\x0A')},
      {"data ends early", Header(8, 4, 1) + "\x01\x02"},
      {"run without its value", Header(8, 1, 1) + "\xC1"},
  };
  for (const Case& c : cases) {
    PcxPicture p;
    EXPECT_FALSE(glance::DecodePcx(c.file, p)) << c.name;
    // A refused file must not leave a half-filled picture behind.
    EXPECT_TRUE(p.Empty()) << c.name;
  }
}

TEST(GlancePcxPicture, ScalesDownWithItsAspectAndPlacesByPlacement) {
  struct Case {
    int width, height, left, top, right, bottom, placement;
    int x, y, w, h;
    bool stretched;
  };
  // A picture is only ever made smaller. 800 by 200 in a box of 300 becomes 300 by 75, and
  // centring puts it at (300 - 75) / 2 = 112. A box without width counts as 300 wide, so a
  // 50-pixel picture lands at 10 + (300 - 50) / 2 = 135.
  const Case cases[] = {
      {800, 200, 0, 0, 300, 300, 3, 0, 112, 300, 75, true},    // left, centred vertically
      {800, 200, 0, 0, 300, 300, 5, 0, 112, 300, 75, true},
      {200, 800, 0, 0, 300, 300, 1, 112, 0, 75, 300, true},    // too tall: height wins
      {50, 20, 100, 10, 400, 110, 5, 350, 50, 50, 20, false},   // own size, right-aligned
      {50, 20, 100, 10, 400, 110, 2, 100, 10, 50, 20, false},   // left, top
      {50, 20, 10, 10, 10, 110, 0, 135, 10, 50, 20, false},     // no width: 300 wide
  };
  for (const Case& c : cases) {
    const auto at = glance::PlacePcxPicture(c.width, c.height, c.left, c.top, c.right, c.bottom, c.placement);
    EXPECT_EQ(at.left, c.x);
    EXPECT_EQ(at.top, c.y);
    EXPECT_EQ(at.width, c.w);
    EXPECT_EQ(at.height, c.h);
    EXPECT_EQ(at.stretched, c.stretched);
  }
}

TEST(GlancePcxPicture, PictureNamesArePlainFileNamesCutOnACharacter) {
  EXPECT_FALSE(glance::IsPlainPictureName("../secret"));
  EXPECT_FALSE(glance::IsPlainPictureName("a/b"));
  EXPECT_FALSE(glance::IsPlainPictureName("a\\b"));
  EXPECT_FALSE(glance::IsPlainPictureName(".."));
  EXPECT_TRUE(glance::IsPlainPictureName("LOGO"));
  // A refused name gives an empty path, not one with the offending part removed.
  EXPECT_EQ(glance::PcxPicturePath("/data/", "../x"), "");
  // 12 ASCII bytes then a two-byte character: 14 bytes cut to 12, not through the character.
  EXPECT_EQ(glance::CutPictureName("abcdefghijkl\xC3\xA9"), "abcdefghijkl");
  EXPECT_EQ(glance::CutPictureName("abcdefghijklmnop"), "abcdefghijklm");
}

class GlancePcxFiles : public glance_test::GlanceRulesTest {};

TEST_F(GlancePcxFiles, LoadsAPictureOfTheDataFolderWhateverTheExtensionCase) {
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the first load.
  std::ofstream(folder_ + "/logo.pcx", std::ios::binary) << Header(16, 3, 2) + RunLines(3, 2, 0xFF);
  PcxPicture p;
  // The result packs the height into the upper 16 bits and the width into the lower, and 0 means
  // that nothing was loaded.
  EXPECT_EQ(glance::LoadPcxPicture(folder_ + "/", "logo", p), (3u << 16) | 16u);
  // The picture list shows names in capitals.
  EXPECT_EQ(glance::LoadPcxPicture(folder_ + "/", "LOGO", p), (3u << 16) | 16u);
  EXPECT_EQ(glance::LoadPcxPicture(folder_ + "/", "missing", p), 0u);
}

TEST(GlancePcxPicture, ThousandsOfDamagedFilesNeverReadPastTheirBytes) {
  std::mt19937 random(28);
  const std::string good = Header(100, 30, 14) + RunLines(30, 14, 0x55);
  int decoded = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string file = good;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < changes; ++k) file[random() % file.size()] = static_cast<char>(random());
    // About a third of the files are also cut short, possibly to nothing.
    if (random() % 3 == 0) file.resize(random() % file.size());
    PcxPicture p;
    if (glance::DecodePcx(file, p)) {
      ++decoded;
      // Damage may alter the size in the header, so the block must match the size that was decoded
      // and not the 100 by 30 of the good file.
      ASSERT_EQ(p.bits.size(), static_cast<std::size_t>(p.height) * p.stride);
    }
  }
  // Without this the loop could pass with every file refused and the size check never reached.
  EXPECT_GT(decoded, 0);
}

}  // namespace
