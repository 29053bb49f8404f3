#include <gtest/gtest.h>

#include "cardfile/CardIndex.h"
#include "cardfile/CardKana.h"
#include "cardfile/CardRecords.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/CodePage.h"

using namespace card;

namespace {
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
// The active code page goes back to UTF-8 whatever the test does.
struct CodePage {
  explicit CodePage(UINT page) { ok = sys::SetActiveCodePage(page); }
  ~CodePage() { sys::SetActiveCodePage(CP_UTF8); }
  bool ok = false;
};
}  // namespace

TEST(CarduiKanaTest, HalfWidthKanaWidenWithTheirMarksJoined) {
  ASSERT_TRUE(sys::SetActiveCodePage(CP_UTF8));
  struct Case {
    std::string in, out;
  } cases[] = {
      {U8(u8"ｶﾞｷﾞ"), U8(u8"ガギ")},
      {U8(u8"ﾊﾟﾎﾞ"), U8(u8"パボ")},
      {U8(u8"ｳﾞ"), U8(u8"ヴ")},
      {U8(u8"ｱﾞ"), U8(u8"ア゛")},  // a kana that takes no mark keeps it apart
      {U8(u8"ｯｰ｡"), U8(u8"ッー。")},
      {"Smith, 12", "Smith, 12"},
      {U8(u8"漢字ｱ"), U8(u8"漢字ア")},
  };
  for (const Case& c : cases) EXPECT_EQ(WidenKanaText(c.in), c.out) << c.in;
  EXPECT_EQ(KanaToFullWidth(U8(u8"ｱｲｳ"), 8), U8(u8"アイ"));  // cut on a whole character
}

TEST(CarduiKanaTest, ShiftJisBytesWiden) {
  CodePage page(CP_SHIFT_JIS);
  ASSERT_TRUE(page.ok);
  EXPECT_EQ(WidenKanaText("\xB6\xDE" "A\x8A\xBF"), "\x82\xAA" "A\x8A\xBF");  // ga (hiragana), A, a kanji
  EXPECT_EQ(CompareSjis("\xB6\xDE", "\x83\x4B"), 0);
  EXPECT_LT(CompareSjis("\xB1", "\x83\x43"), 0);  // a before i
  EXPECT_LT(CompareSjis("\xB6", "\xB6\xDE"), 0);  // ka before ga, decided in the second pass
}

TEST(CarduiKanaTest, CollationFoldsWidthKanaTypeAndCase) {
  ASSERT_TRUE(sys::SetActiveCodePage(CP_UTF8));
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {U8(u8"ｶﾞｸ"), U8(u8"がく"), 0},
      {"smith", U8(u8"ＳＭＩＴＨ"), 0},
      {U8(u8"ア"), U8(u8"イ"), -1},
      {"ab", "abc", -1},
      {"B", "a", 1},
      {"", "", 0},
      {"Zed", U8(u8"ア"), -1},
  };
  for (const Case& c : cases) {
    const int r = CompareSjis(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
    const int back = CompareSjis(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.b << " / " << c.a;
  }
}

// The Japanese edition files card names in the three-pass Shift-JIS order, so that a half-width
// and a full-width kana name sort together and type-ahead finds either; other editions compare
// without case only.
TEST(CarduiKanaTest, TheJapaneseEditionFilesCardNamesInItsOwnOrder) {
  CodePage page(CP_SHIFT_JIS);
  ASSERT_TRUE(page.ok);
  const BOOL was = IsJapaneseEdition();
  SetJapaneseEdition(TRUE);
  EXPECT_EQ(CompareCardNames("\xB6\xDE", "\x83\x4B", kSortAscending), 0) << "half-width ga files with full-width ga";
  EXPECT_LT(CompareCardNames("\xB6", "\xB6\xDE", kSortAscending), 0);
  EXPECT_GT(CompareCardNames("\xB6", "\xB6\xDE", kSortDescending), 0);
  EXPECT_EQ(CompareCardNamePrefix("\xB6\xDE", "\x83\x4B\x83\x43", 2, kSortAscending), 0) << "type-ahead over the first two bytes";
  SetJapaneseEdition(FALSE);
  EXPECT_NE(CompareCardNames("\xB6\xDE", "\x83\x4B", kSortAscending), 0) << "elsewhere the bytes decide";
  SetJapaneseEdition(was);
}
