#include <gtest/gtest.h>

#include <string>

#include "frame/shared/TextSjis.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

struct KeyCase {
  std::string text;
  int folds;
  int bytes;
  int sortClass;
  int value;
};

}  // namespace

TEST(SharedTextSjis, SortKeysFollowTheFullWidthForms) {
  const KeyCase cases[] = {
      {"a", 0, 1, 0x82, 0x81},           // small a: the full-width small a
      {"a", 1, 1, 0x82, 0x60},           // folded: the capital
      {"A", 0, 1, 0x82, 0x60},
      {"0", 0, 1, 0x82, 0x4F},
      {"\x82\x81", 1, 2, 0x82, 0x60},    // full-width small a folded
      {"\x82\x81", 0, 2, 0x82, 0x81},
      {"#", 0, 1, '#', 0},
      {"-", 0, 1, '-', 0},
      {"\x01", 0, 1, 0x01, 0},
      {"!", 0, 1, 0x86, 0x49},
      {"/", 0, 1, 0x86, 0x5E},
      {"~", 0, 1, 0x86, 0x60},
      {"\x7F", 0, 1, 0x86, 0},
      {"\xA1", 0, 1, 0x86, 0x42},
      {"\xA4", 0, 1, 0x86, 0x41},
      {"\xB0", 0, 1, '-', 0},
      {"\xDE", 0, 1, 0x86, 'J'},
      {"\xDF", 0, 1, 0x86, 'K'},
      {"\xA6", 0, 1, 0x83, 0x92},        // wo
      {"\xA7", 0, 1, 0x83, 0x40},        // small a
      {"\xA7", 4, 1, 0x83, 0x41},        // small a sorts as a
      {"\xDD", 0, 1, 0x83, 0x93},        // n
      {"\xB6\xDE", 0, 2, 0x83, 0x4B},    // ga
      {"\xB6\xDE", 2, 2, 0x83, 0x4A},    // ga without voicing: ka, the mark still consumed
      {"\xCE\xDF", 0, 2, 0x83, 0x7C},    // po
      {"\xB1\xDE", 0, 1, 0x83, 0x41},    // a takes no mark: the mark stays for the next key
      {"\x81\x94", 0, 2, '#', 0},
      {"\x81\x5B", 0, 2, '-', 0},
      {"\x81\x7C", 0, 2, '-', 0},
      {"\x81\x49", 0, 2, 0x86, 0x49},
      {"\x82\xAA", 0, 2, 0x83, 0x4B},    // hiragana ga: katakana ga
      {"\x82\xF1", 0, 2, 0x83, 0x93},    // hiragana n (past the katakana gap at 0x7F)
      {"\x82\xDE", 0, 2, 0x83, 0x80},    // hiragana mu
      {"\x83\x4B", 2, 2, 0x83, 0x4A},
      {"\x83\x94", 2, 2, 0x83, 0x45},    // vu without voicing: u
      {"\x83\x95", 4, 2, 0x83, 0x4A},    // small ka: ka
      {"\x83\x9F", 7, 2, 0x83, 0x9F},    // Greek: unchanged
      {"\x88\x9F", 0, 2, 0x88, 0x9F},    // a kanji: lead and trail
      {"\x88", 0, 1, 0x88, 0},           // a lead byte cut off
  };
  for (const KeyCase& c : cases) {
    SjisKey key;
    EXPECT_EQ(SjisSortKey(c.text, key, c.folds), c.bytes) << testing::PrintToString(c.text);
    EXPECT_EQ(key.sortClass, c.sortClass) << testing::PrintToString(c.text) << " folds " << c.folds;
    EXPECT_EQ(key.value, c.value) << testing::PrintToString(c.text) << " folds " << c.folds;
  }
}

TEST(SharedTextSjis, ComparisonDecidesCaseLastVoicingBeforeSize) {
  struct Case {
    std::string a, b;
    int sign;
  } cases[] = {
      {"", "", 0},
      {"a", "A", 0},
      {"abc", "\x82\x60\x82\x61\x82\x62", 0},  // half- and full-width letters
      {"1", "\x82\x50", 0},
      {"\xB6", "\xB6\xDE", -1},                  // ka before ga
      {"\xB6\xDE", "\x82\xAA", 0},               // half-width ga and hiragana ga
      {"\xB1", "\xA7", 1},                        // large a after small a, when all else is equal
      {"\xB6\xDE\xA7", "\xB6\xB1", 1},           // voicing decides before size
      {"ab", "abc", -1},                          // a prefix sorts first
      {"\xB1", "\x83\x43", -1},                  // a before i
      {"B", "a", 1},
      {"-a", "a", -1},                            // a key of value 0 sorts first
      {"Zed", "\xB1", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(CompareSjis(c.a, c.b)), c.sign) << testing::PrintToString(c.a) << " / " << testing::PrintToString(c.b);
    EXPECT_EQ(Sign(CompareSjis(c.b, c.a)), -c.sign) << testing::PrintToString(c.b) << " / " << testing::PrintToString(c.a);
  }
}

TEST(SharedTextSjis, HalfWidthKanaBecomeFullWidthHiragana) {
  EXPECT_EQ(KanaToFullWidth("\xB6\xDE", 16), "\x82\xAA");        // ga
  EXPECT_EQ(KanaToFullWidth("\xCE\xDF\xDD", 16), "\x82\xDB\x82\xF1");  // po, n
  EXPECT_EQ(KanaToFullWidth("\xA6\xB0", 16), "\x82\xF0\x81\x5B");  // wo, prolonged sound
  EXPECT_EQ(KanaToFullWidth("\xD1", 16), "\x82\xDE");             // mu: past the gap
  EXPECT_EQ(KanaToFullWidth("\xB1\xDE", 16), "\x82\xA0\x81\x4A");  // a takes no mark
  EXPECT_EQ(KanaToFullWidth("\xB1\xB2\xB3", 6), "\x82\xA0\x82\xA2");  // room for two of three
  EXPECT_EQ(KanaToFullWidth("\xB1\xB2\xB3", 7), "\x82\xA0\x82\xA2\x82\xA4");  // the terminator fits
  EXPECT_EQ(KanaToFullWidth("\xB1", 2), "");
}

TEST(SharedTextSjis, FullWidthTextBecomesHalfWidth) {
  struct Case {
    std::string in;
    bool kanaOnly;
    std::string out;
  } cases[] = {
      {"\x83\x4B\x82\xDB", false, "\xB6\xDE\xCE\xDF"},       // katakana ga, hiragana po
      {"\x83\x94", false, "\xB3\xDE"},                        // vu
      {"\x82\x60\x82\x81\x82\x4F", false, "Aa0"},             // full-width letters and digit
      {"\x82\x60\x82\x81\x82\x4F\x83\x41", true, "\xB1"},     // kana only: letters dropped
      {"Smith \xB1\x81\x5B", true, "\xB1\xB0"},               // ASCII dropped, prolonged sound kept
      {"\x81\x41\x81\x42\x81\x48", false, "\xA4\xA1?"},
      {"\x81\x99", false, "\x81\x99"},                        // no half-width form: kept whole
      {"\x88\x9F", false, "\x88\x9F"},                        // kanji copied
      {"\x88\x9F", true, ""},                                 // and dropped when kana only
      {"\xDE\xB1\xDE", true, "\xB1\xDE"},                     // a leading lone mark dropped
      {"\x83\x9F", false, ""},                                // Greek dropped
  };
  for (const Case& c : cases)
    EXPECT_EQ(KanaToHalfWidth(c.in, c.kanaOnly), c.out) << testing::PrintToString(c.in) << " kanaOnly " << c.kanaOnly;
}
