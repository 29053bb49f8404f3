// The schedule's head glyphs (bytes 0x82-0x89 of its symbol font, 0x89 ending the head) are not
// UTF-8: text shown in an editor carries them as the private-use characters U+E082-U+E089, and
// they become single bytes again when the text comes back. A head thus survives an edit.
#pragma once

#include <string>
#include <string_view>

namespace store {

inline constexpr unsigned char kFirstHeadGlyph = 0x82;
inline constexpr unsigned char kHeadEndGlyph = 0x89;

// Stored text to editor text: each glyph byte that is not part of a UTF-8 character becomes its
// private-use character.
std::string HeadGlyphsToEditorText(std::string_view stored);
// Editor text to stored text: the private-use characters become their bytes again.
std::string EditorTextToHeadGlyphs(std::string_view edited);
// The length of the protected head of an editor text (just past its head-end character), -1
// when the text is empty or has none.
int ProtectedHeadLength(std::string_view editorText);
// The same for the stored bytes themselves (the window layer's text): just past the first 0x89
// byte that is not part of a UTF-8 character; -1 when there is none.
int ProtectedHeadBytes(std::string_view stored);

}  // namespace store
