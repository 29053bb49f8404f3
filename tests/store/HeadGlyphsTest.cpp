// The schedule's head glyphs cross the editor as private-use characters and come back as bytes.
#include <gtest/gtest.h>

#include "store/HeadGlyphs.h"

namespace {

TEST(StoreHeadGlyphs, AHeadSurvivesTheEditorRoundTrip) {
  const std::string stored = "\x82\x85\x89Lunch with \xC3\xA9milie";
  const std::string shown = store::HeadGlyphsToEditorText(stored);
  EXPECT_EQ(shown, "\xEE\x82\x82\xEE\x82\x85\xEE\x82\x89Lunch with \xC3\xA9milie");
  EXPECT_EQ(store::EditorTextToHeadGlyphs(shown), stored);
  EXPECT_EQ(store::ProtectedHeadLength(shown), 9);
  EXPECT_EQ(store::ProtectedHeadLength("plain"), -1);
  EXPECT_EQ(store::ProtectedHeadLength(""), -1);
  // Text typed after the head keeps its own characters.
  EXPECT_EQ(store::EditorTextToHeadGlyphs(shown + "\xE2\x82\xAC"), stored + "\xE2\x82\xAC");
}

TEST(StoreHeadGlyphs, OnlyStrayBytesAreGlyphs) {
  // 0x82 inside a valid UTF-8 character (U+0082 is C2 82) stays that character.
  EXPECT_EQ(store::HeadGlyphsToEditorText("\xC2\x82"), "\xC2\x82");
  EXPECT_EQ(store::HeadGlyphsToEditorText("a\x8A"), "a\x8A") << "0x8A is no head glyph";
  EXPECT_EQ(store::EditorTextToHeadGlyphs("\xEE\x82\x8A"), "\xEE\x82\x8A") << "U+E08A is no head glyph";
}

}  // namespace
