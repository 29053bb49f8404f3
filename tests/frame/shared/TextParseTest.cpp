/*
 * Checks the functions that cut words, tokens and delimited pieces out of a text, mainly by two
 * results: what lands in the output and where the returned pointer stands. That pointer is where
 * the next call carries on, so it is compared with exact offsets in the source. Limits count bytes
 * without the terminator, so an output needs one byte more than its limit. A table of multi-byte
 * samples runs through four of the copying functions with guarded buffers, and the remaining tests
 * cover delimiters, missing closers and empty input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/shared/TextParse.h"
#include "TextCodepageSupport.h"

namespace {

// An output buffer with a guard after `size` bytes, to see that nothing is written past it.
struct Out {
  // The whole array is filled with the guard byte first, so size must stay below 64 for any guard
  // to remain. As text() reads up to a zero byte, it relies on the function under test having
  // written a terminator.
  explicit Out(int size) : size(size) { std::memset(bytes, '#', sizeof bytes); }
  char* get() { return bytes; }
  bool GuardIntact() const {
    for (std::size_t i = size; i < sizeof bytes; ++i)
      if (bytes[i] != '#') return false;
    return true;
  }
  std::string text() const { return bytes; }
  int size;
  char bytes[64];
};

TEST(TextParse, NextWordSkipsBlanksAroundTheWord) {
  const char* text = "  alpha   beta";
  char out[16];
  const char* rest = NextWord(text, out, 10);
  EXPECT_STREQ(out, "alpha");
  EXPECT_STREQ(rest, "beta");
  // The pointer left by the first call feeds the second, which works because the blanks after
  // alpha were already skipped.
  rest = NextWordBytewise(rest, out, 10);
  EXPECT_STREQ(out, "beta");
  EXPECT_EQ(*rest, '\0');
  rest = NextWord("   ", out, 10);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(*rest, '\0');
}

TEST(TextParse, NextWordCutByTheLimitReturnsInsideTheWord) {
  char out[16];
  const char* text = "alphabet soup";
  // A word cut by the limit is not skipped to its end: the pointer stands at "bet soup", so a
  // further call would return the rest of the same word.
  EXPECT_EQ(NextWord(text, out, 5), text + 5);
  EXPECT_STREQ(out, "alpha");
}

struct CutCase {
  UINT codePage;
  const char* text;
  int limit;
  int copied;  // bytes of whole characters within the limit
};

// The limit is a true bound: a character that would cross it is left for the next call, in
// both multi-byte code pages, so out never needs more than limit + 1 bytes.
TEST(TextParse, LimitsNeverSplitACharacter) {
  // Each UTF-8 character here takes three bytes, so a limit of 7 admits two of them (6 bytes) and
  // a limit of 2 admits none. In Shift-JIS, with two bytes each, a limit of 5 admits 4.
  const CutCase cases[] = {
      {CP_UTF8, kUtf8Nihongo, 7, 6}, {CP_UTF8, kUtf8Nihongo, 2, 0},  {CP_UTF8, kUtf8Nihongo, 9, 9},
      {CP_SHIFT_JIS, kSjisAiu, 5, 4}, {CP_SHIFT_JIS, kSjisAiu, 1, 0}, {CP_SHIFT_JIS, kSjisAiu, 6, 6},
      {CP_UTF8, "abc", 0, 0},
  };
  for (const CutCase& c : cases) {
    ScopedCodePage page(c.codePage);
    const std::string expected(c.text, c.copied);
    const std::string where = std::to_string(c.codePage) + " limit " + std::to_string(c.limit);

    Out word(c.limit + 1);
    EXPECT_EQ(NextWord(c.text, word.get(), c.limit), c.text + c.copied) << where;
    EXPECT_EQ(word.text(), expected) << where;
    EXPECT_TRUE(word.GuardIntact()) << where;

    Out until(c.limit + 1);
    // Neither this comma nor the semicolon below occurs in the samples, so only the limit or the
    // end of the text can stop the copy.
    EXPECT_EQ(CopyUntilChar(c.text, until.get(), ',', c.limit), c.text + c.copied) << where;
    EXPECT_EQ(until.text(), expected) << where;
    EXPECT_TRUE(until.GuardIntact()) << where;

    Out token(c.limit + 1);
    EXPECT_EQ(NextToken(c.text, token.get(), ";", c.limit), c.text + c.copied) << where;
    EXPECT_EQ(token.text(), expected) << where;
    EXPECT_TRUE(token.GuardIntact()) << where;

    Out safe(c.limit + 1);
    // Unlike the three calls above, this one takes the output first and returns the end of the
    // copy in the output, not a place in the source.
    EXPECT_EQ(CopyBytesDbcsSafe(safe.get(), c.text, c.limit), safe.get() + c.copied) << where;
    EXPECT_EQ(safe.text(), expected) << where;
    EXPECT_TRUE(safe.GuardIntact()) << where;
  }
}

TEST(TextParse, CopyUntilChar) {
  char out[16];
  const char* text = "a,b";
  EXPECT_EQ(CopyUntilChar(text, out, ',', 10), text + 2);
  EXPECT_STREQ(out, "a");
  text = "ab";
  // The same offset as above for another reason: there it was past the comma, here it is the
  // terminator, which is never stepped over.
  EXPECT_EQ(CopyUntilChar(text, out, ',', 10), text + 2);
  EXPECT_STREQ(out, "ab");
}

TEST(TextParse, DelimitersInsideDoubleByteCharactersAreNotDelimiters) {
  ScopedCodePage page(CP_SHIFT_JIS);
  const std::string text = std::string(kSjisHyo) + "\\x";
  char out[16];
  // The text is 95 5c 5c 78. The real backslash is at offset 2, so the pointer lands on 3; a
  // bytewise search would stop at offset 1 and split the character.
  EXPECT_EQ(CopyUntilChar(text.c_str(), out, '\\', 10), text.c_str() + 3);
  EXPECT_EQ(std::string(out), kSjisHyo);
  EXPECT_EQ(SkipPastDelimiters(text.c_str(), 1, '\\'), text.c_str() + 3);
  const std::string braced = std::string("{") + kSjisMi + "}";
  EXPECT_EQ(CopyBetween(braced.c_str(), out, '{', '}', 10), braced.c_str() + braced.size());
  EXPECT_EQ(std::string(out), kSjisMi);
}

TEST(TextParse, CopyEnclosedNeedsTheClosingCharacterWithinTheLimit) {
  const char* text = "x{abc}y";
  char out[16];
  strcpy(out, "old");
  // The closing character counts towards the limit: "abc}" needs 4, so 3 fails and clears the old
  // output instead of keeping a partial piece.
  const char* rest = CopyEnclosed(text, out, '{', '}', 3);
  EXPECT_STREQ(out, "");
  EXPECT_LE(rest, text + 5);
  rest = CopyEnclosed(text, out, '{', '}', 4);
  EXPECT_STREQ(out, "abc");
  EXPECT_STREQ(rest, "y");
  rest = CopyEnclosed("no braces", out, '{', '}', 4);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(*rest, '\0');
  rest = CopyEnclosed("x{abc", out, '{', '}', 10);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(*rest, '\0');
}

TEST(TextParse, CopyBetween) {
  char out[16];
  const char* text = "x(ab)c";
  EXPECT_STREQ(CopyBetween(text, out, '(', ')', 10), "c");
  EXPECT_STREQ(out, "ab");
  // CopyBetween keeps what it has when the limit or the end of the text comes before the closer,
  // where CopyEnclosed empties the output. The pointer then stands at the first byte not copied.
  EXPECT_STREQ(CopyBetween(text, out, '(', ')', 1), "b)c");
  EXPECT_STREQ(out, "a");
  EXPECT_STREQ(CopyBetween("x(abc", out, '(', ')', 10), "");
  EXPECT_STREQ(out, "abc");
  EXPECT_STREQ(CopyBetween("abc", out, '(', ')', 10), "");
  EXPECT_STREQ(out, "");
}

TEST(TextParse, NextTokenSkipsAllDelimitersAfterTheToken) {
  char out[16];
  const char* rest = NextToken("one, ,two", out, ", ", 10);
  EXPECT_STREQ(out, "one");
  EXPECT_STREQ(rest, "two");
  // Leading delimiters are not skipped before the token: the token is empty, and then both commas
  // are passed at once.
  rest = NextToken(",,two", out, ",", 10);
  EXPECT_STREQ(out, "");
  EXPECT_STREQ(rest, "two");
}

TEST(TextParse, SkipPastDelimiters) {
  const char* text = "a\tb\tc";
  EXPECT_STREQ(SkipPastDelimiters(text, 2, '\t'), "c");
  EXPECT_STREQ(SkipPastDelimiters(text, 0, '\t'), text);
  EXPECT_EQ(*SkipPastDelimiters(text, 5, '\t'), '\0');
  EXPECT_EQ(SkipPastDelimiters("", 1, '\t')[0], '\0');
}

TEST(TextParse, DuplicateBytesIsZeroTerminated) {
  auto copy = DuplicateBytes("abcdef", 3);
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy.get(), "abc");
  // A length of zero still yields a buffer, so an empty copy can be told from the refusals of a
  // null source or a negative length.
  EXPECT_TRUE(DuplicateBytes("", 0));
  EXPECT_FALSE(DuplicateBytes(nullptr, 3));
  EXPECT_FALSE(DuplicateBytes("abc", -1));
}

TEST(TextParse, EmptyTexts) {
  // The buffer is preset before each call, so an empty result proves that a terminator was written
  // even though there was nothing to copy.
  char out[4] = "old";
  EXPECT_STREQ(NextWord("", out, 3), "");
  EXPECT_STREQ(out, "");
  strcpy(out, "old");
  CopyUntilChar("", out, ',', 3);
  EXPECT_STREQ(out, "");
  strcpy(out, "old");
  NextToken("", out, ",", 3);
  EXPECT_STREQ(out, "");
  strcpy(out, "old");
  EXPECT_EQ(CopyBytesDbcsSafe(out, "", 3), out);
  EXPECT_STREQ(out, "");
}

}  // namespace
