#include <gtest/gtest.h>

#include <string>

#include "frame/shared/TextEdition.h"
#include "frame/shared/TextSearch.h"
#include "TextCodepageSupport.h"

namespace {

TEST(TextSearch, FindsWithoutRegardToCase) {
  const char* text = "Meeting with the Board";
  EXPECT_EQ(FindTextNoCase(text, "BOARD", -1), text + 17);
  EXPECT_EQ(FindTextNoCase(text, "with THE", -1), text + 8);
  EXPECT_EQ(FindTextNoCase(text, "", -1), text);
  EXPECT_EQ(FindTextNoCase("", "a", -1), nullptr);
  EXPECT_EQ(FindTextNoCase("", "", -1), nullptr);
  EXPECT_EQ(FindTextNoCase(text, "boards", -1), nullptr);
}

TEST(TextSearch, TheStartLimitCountsStartPositions) {
  const char* text = "abcdef";
  EXPECT_EQ(FindTextNoCase(text, "de", 3), nullptr);
  EXPECT_EQ(FindTextNoCase(text, "de", 4), text + 3);
  EXPECT_EQ(FindTextNoCase(text, "de", 0), nullptr);
  EXPECT_EQ(FindTextNoCase(text, "de", 0x10004), text + 3);  // only 16 bits count
}

TEST(TextSearch, MultiByteCharactersCompareWhole) {
  ScopedCodePage page(CP_UTF8);
  const std::string text = std::string("Caf\xc3\xa9 ") + kUtf8Nihongo;
  EXPECT_EQ(FindTextNoCase(text.c_str(), "CAF\xc3\x89", -1), text.c_str());
  EXPECT_EQ(FindTextNoCase(text.c_str(), "\xe6\x9c\xac", -1), text.c_str() + 9);
  // A search text that starts with a continuation byte never matches inside a character.
  EXPECT_EQ(FindTextNoCase(text.c_str(), "\x97\xa5", -1), nullptr);
}

// A search text that begins with an ASCII character, in each kind of page: found where a walk
// by characters finds it, never inside a character whose second byte looks like it.
TEST(TextSearch, AnAsciiFirstCharacterIsFoundOnlyWhereACharacterBegins) {
  struct Case {
    UINT page;
    std::string text, search;
    long at;  // -1: not found
  } cases[] = {
      {CP_UTF8, std::string("Stra\xc3\x9f") + "e and STRASSE", "strasse", 12},
      {CP_UTF8, std::string(kUtf8Nihongo) + "Xyz", "xY", 9},
      {CP_UTF8, "\xc3Xab", "xab", 1},             // after a lead byte that starts no character
      {CP_UTF8, "\xe6\x97" "ab", "AB", 2},       // after a character cut short
      {CP_UTF8, "a.b;c", ";C", 3},                // no letter: the byte itself
      {CP_UTF8, "no match here", "mat ch", -1},
      {1252, "Caf\xe9 BAR", "bar", 5},
      {CP_SHIFT_JIS, std::string(kSjisHyo) + "a\\", "\\", 3},  // not the second byte of the first
      {CP_SHIFT_JIS, std::string(kSjisMi) + "~", "~", 2},
  };
  for (const Case& c : cases) {
    ScopedCodePage page(c.page);
    const char* hit = FindTextNoCase(c.text.c_str(), c.search.c_str(), -1);
    EXPECT_EQ(hit ? hit - c.text.c_str() : -1, c.at) << c.page << ": " << c.search;
  }
}

TEST(TextSearch, ContainsAllWords) {
  const char* text = "Annual review with Jane Smith";
  EXPECT_TRUE(ContainsAllWords(text, "smith, REVIEW"));
  EXPECT_TRUE(ContainsAllWords(text, "  jane  "));
  EXPECT_FALSE(ContainsAllWords(text, "smith,budget"));
  EXPECT_TRUE(ContainsAllWords(text, ""));
  EXPECT_FALSE(ContainsAllWords("", "x"));
}

TEST(TextSearch, JapaneseEditionComparesByCharacters) {
  ScopedCodePage page(CP_SHIFT_JIS);
  SetJapaneseEdition(TRUE);
  const std::string text = std::string("x") + kSjisAiu;
  EXPECT_EQ(FindTextNoCase(text.c_str(), "\x82\xa2\x82\xa4", -1), text.c_str() + 3);
  EXPECT_EQ(FindTextNoCase(text.c_str(), "X", -1), text.c_str());
  EXPECT_EQ(FindTextNoCase(text.c_str(), "", -1), nullptr);
  // The trail byte of 表 is a backslash: a search for one finds nothing.
  const std::string hyo = std::string(kSjisHyo) + "a";
  EXPECT_EQ(FindTextNoCase(hyo.c_str(), "\\", -1), nullptr);
  SetJapaneseEdition(FALSE);
}

}  // namespace
