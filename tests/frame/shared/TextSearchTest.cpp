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
