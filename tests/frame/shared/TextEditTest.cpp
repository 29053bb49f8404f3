/*
 * Exercises the in-place text editing and character-testing functions on plain ASCII, UTF-8 and
 * Shift-JIS text. Most edits go through one helper, which hands the function a writable copy and
 * returns what is left up to the first zero byte. Cases that depend on a multi-byte page switch
 * the active code page for a scope, so the expectations before that scope run in the default page.
 * The Japanese edition flag is a second piece of global state, and the test that turns it on also
 * turns it off.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/shared/TextCheck.h"
#include "frame/shared/TextEdit.h"
#include "frame/shared/TextEdition.h"
#include "TextCodepageSupport.h"

namespace {

// The copy has room for 127 bytes and a terminator, so samples and their edited results must fit
// in that. The lambdas passed in capture nothing, which is what lets them convert to a plain
// function pointer.
std::string Edited(const std::string& text, void (*edit)(char*)) {
  char buffer[128] = {};
  std::strcpy(buffer, text.c_str());
  edit(buffer);
  return buffer;
}

TEST(TextEdit, ReplaceFirstReturnsTheNewLength) {
  char text[64] = "Dear NAME, hello name";
  // The first match is NAME, since case is ignored: 21 bytes less 4 plus 3 gives 20. With no match
  // the text stays and its present length comes back.
  EXPECT_EQ(ReplaceFirst(text, "name", "Ann"), 20);
  EXPECT_STREQ(text, "Dear Ann, hello name");
  EXPECT_EQ(ReplaceFirst(text, "absent", "x"), 20);
  EXPECT_STREQ(text, "Dear Ann, hello name");
  EXPECT_EQ(ReplaceFirst(text, "Dear ", ""), 15);
  EXPECT_STREQ(text, "Ann, hello name");
}

TEST(TextEdit, MovingAndWrapping) {
  char text[32] = "abc";
  EXPECT_TRUE(InsertLeadingSpaces(text, 3));
  EXPECT_STREQ(text, "   abc");
  WrapInChars(text, '[', ']');
  EXPECT_STREQ(text, "[   abc]");
  char empty[4] = "";
  WrapInChars(empty, '(', ')');
  EXPECT_STREQ(empty, "()");
}

TEST(TextEdit, SetsOfCharactersKeepOtherCharactersWhole) {
  ScopedCodePage page(CP_UTF8);
  // é (c3 a9) and à (c3 a0) share their first byte: only the one in the set is touched.
  EXPECT_EQ(Edited("a\xc3\xa9-\xc3\xa0", [](char* t) { ReplaceCharsInSet(t, "\xc3\xa9-", '_'); }),
            "a__\xc3\xa0");
  EXPECT_EQ(Edited("a\xc3\xa9-\xc3\xa0", [](char* t) { RemoveCharsInSet(t, "\xc3\xa9-"); }), "a\xc3\xa0");
  EXPECT_EQ(Edited("a, b;c", [](char* t) { RemoveCharsInSet(t, ",; "); }), "abc");
}

TEST(TextEdit, TrimTrailingChars) {
  EXPECT_EQ(Edited("  a b  ", [](char* t) { TrimTrailingChars(t, " "); }), "  a b");
  EXPECT_EQ(Edited("   ", [](char* t) { TrimTrailingChars(t, " "); }), "");
  EXPECT_EQ(Edited("", [](char* t) { TrimTrailingChars(t, " "); }), "");
  ScopedCodePage page(CP_SHIFT_JIS);
  // 表 ends in the byte of a backslash; it is not a backslash and stays.
  const std::string hyo = std::string("a") + kSjisHyo + "\\\\";
  // The bytes are 61 95 5c 5c 5c. Only the last two are backslashes; a trim that stepped back byte
  // by byte would take all three and leave a lone lead byte.
  EXPECT_EQ(Edited(hyo, [](char* t) { TrimTrailingChars(t, "\\"); }), std::string("a") + kSjisHyo);
}

TEST(TextEdit, TildesRoundTripAndDoubleByteCharactersStay) {
  // The tilde becomes 0x10, while the tab and 0x7f each become a space. The literal is split
  // because a hex escape would otherwise take the following b as another digit.
  EXPECT_EQ(Edited("a~b\tc\x7f", [](char* t) { DecodeTildes(t); }), "a\x10" "b c ");
  EXPECT_EQ(Edited("a\x10" "b", [](char* t) { EncodeTildes(t); }), "a~b");
  ScopedCodePage page(CP_SHIFT_JIS);
  const std::string mi = std::string(kSjisMi) + "~";
  EXPECT_EQ(Edited(mi, [](char* t) { DecodeTildes(t); }), std::string(kSjisMi) + "\x10");
}

TEST(TextEdit, CapitalizeWords) {
  EXPECT_EQ(Edited("hELLO   wORLD", [](char* t) { CapitalizeWords(t); }), "Hello   World");
  EXPECT_EQ(Edited(" x", [](char* t) { CapitalizeWords(t); }), " X");
  EXPECT_EQ(Edited("", [](char* t) { CapitalizeWords(t); }), "");
}

TEST(TextEdit, ReverseTextKeepsCharactersWhole) {
  auto reversed = [](const std::string& s) {
    char buffer[64] = {};
    std::strcpy(buffer, s.c_str());
    // ReverseText takes the first and the last byte, both inclusive. An empty string has no last
    // byte, and the pointer would fall before the buffer.
    if (!s.empty()) ReverseText(buffer, buffer + s.size() - 1);
    return std::string(buffer);
  };
  EXPECT_EQ(reversed("abc"), "cba");
  EXPECT_EQ(reversed("a"), "a");
  {
    ScopedCodePage page(CP_UTF8);
    EXPECT_EQ(reversed("a\xc3\xa9\xe6\x97\xa5"), "\xe6\x97\xa5\xc3\xa9" "a");
  }
  ScopedCodePage page(CP_SHIFT_JIS);
  SetJapaneseEdition(TRUE);
  EXPECT_EQ(reversed(kSjisAiu), "\x82\xa4\x82\xa2\x82\xa0");
  EXPECT_EQ(reversed(std::string("x") + kSjisHyo), std::string(kSjisHyo) + "x");
  SetJapaneseEdition(FALSE);
}

TEST(TextCheck, Tests) {
  EXPECT_TRUE(IsCharInSet(',', " ,;"));
  EXPECT_FALSE(IsCharInSet('x', " ,;"));
  // The terminator of the set does not count as a member, as it would in a bare strchr.
  EXPECT_FALSE(IsCharInSet('\0', ""));
  EXPECT_TRUE(HasVisibleText(" \r\n x"));
  EXPECT_FALSE(HasVisibleText(" \r\n "));
  EXPECT_FALSE(HasVisibleText(""));
  EXPECT_TRUE(HasPathSeparator("a/b"));
  EXPECT_TRUE(HasPathSeparator("c:"));
  EXPECT_TRUE(HasPathSeparator("a\\b"));
  EXPECT_FALSE(HasPathSeparator("name.txt"));
  {
    ScopedCodePage page(CP_SHIFT_JIS);
    EXPECT_FALSE(HasPathSeparator(kSjisHyo));
  }
  EXPECT_TRUE(TestFlagByte(0x12, 0x02));
  EXPECT_FALSE(TestFlagByte(0x12, 0x01));
  EXPECT_TRUE(TestFlagWord(0x00018000, 0x8000));
  // Only the low 16 bits are tested: 0x00010000 has its one bit above them, so even the mask
  // 0xFFFF finds nothing.
  EXPECT_FALSE(TestFlagWord(0x00010000, 0xFFFF));
}

}  // namespace
