/*
 * Translates the schedule's head glyphs between single stored bytes and three-byte private-use
 * characters, and finds where the head ends in either form. Stored text is walked by whole UTF-8
 * characters, because a glyph's byte value can also occur inside a character. Editor text can be
 * searched byte by byte.
 */
#include "store/HeadGlyphs.h"

namespace store {
namespace {

// The UTF-8 form of U+E082-U+E089 is EE 82 82 ... EE 82 89.
constexpr unsigned char kLead = 0xEE;
constexpr unsigned char kMiddle = 0x82;

bool IsGlyph(unsigned char c) { return c >= kFirstHeadGlyph && c <= kHeadEndGlyph; }

// Bytes of the valid UTF-8 character at i, 0 when none starts there.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // Bytes 0x80-0xBF cannot start a character and give 0, which is how a lone glyph byte is
  // recognised.
  std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

bool IsGlyphCharacter(std::string_view s, std::size_t i) {
  return i + 2 < s.size() && static_cast<unsigned char>(s[i]) == kLead && static_cast<unsigned char>(s[i + 1]) == kMiddle &&
         IsGlyph(static_cast<unsigned char>(s[i + 2]));
}

}  // namespace

std::string HeadGlyphsToEditorText(std::string_view stored) {
  std::string out;
  // Each glyph grows by two bytes, so the extra 16 cover eight glyphs.
  out.reserve(stored.size() + 16);
  for (std::size_t i = 0; i < stored.size();) {
    const std::size_t n = Utf8Length(stored, i);
    // Skipping whole characters protects their inner bytes: in C3 89 the 0x89 is no head end.
    if (n > 0) {
      out.append(stored.substr(i, n));
      i += n;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(stored[i]);
    if (IsGlyph(c)) {
      out += static_cast<char>(kLead);
      out += static_cast<char>(kMiddle);
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(c);  // any other stray byte is left for the edit layer to show
    }
    ++i;
  }
  return out;
}

std::string EditorTextToHeadGlyphs(std::string_view edited) {
  std::string out;
  out.reserve(edited.size());
  for (std::size_t i = 0; i < edited.size();) {
    // 0xEE is never a continuation byte, so stepping by single bytes cannot match inside another
    // valid character.
    if (IsGlyphCharacter(edited, i)) {
      out += edited[i + 2];
      i += 3;
    } else {
      out += edited[i++];
    }
  }
  return out;
}

int ProtectedHeadLength(std::string_view editorText) {
  for (std::size_t i = 0; i < editorText.size(); ++i)
    if (IsGlyphCharacter(editorText, i) && static_cast<unsigned char>(editorText[i + 2]) == kHeadEndGlyph)
      return static_cast<int>(i + 3);
  return -1;
}

int ProtectedHeadBytes(std::string_view stored) {
  for (std::size_t i = 0; i < stored.size();) {
    const std::size_t n = Utf8Length(stored, i);
    if (n == 0 && static_cast<unsigned char>(stored[i]) == kHeadEndGlyph) return static_cast<int>(i + 1);
    i += n > 0 ? n : 1;
  }
  return -1;
}

}  // namespace store
