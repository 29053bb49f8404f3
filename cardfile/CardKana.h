// Width and kana folding of the Japanese edition: half-width katakana widened to their
// full-width forms (a voiced or semi-voiced mark joined to the kana before it), and the
// collating comparison of index lines. Texts are in the active code page: Shift-JIS text goes
// through the edition's byte-exact functions (frame/shared/TextSjis.h: widened to hiragana,
// three-pass order); UTF-8 text is widened to katakana and compared in one folded pass.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace card {

// The text with every half-width katakana character replaced by its full-width form; every
// other character is copied unchanged. At most outSize - 1 bytes, cut on a character boundary.
std::string KanaToFullWidth(std::string_view text, std::size_t outSize);
// The whole text widened (used before comparisons of index lines).
std::string WidenKanaText(std::string_view text);

// Collating comparison: <0, 0, >0. Characters are compared in order after folding half-width
// to full-width (katakana and ASCII), hiragana to katakana and small letters to capitals, so
// texts that differ only in those respects compare equal; a text that is a prefix of the other
// sorts first.
int CompareSjis(std::string_view a, std::string_view b);

}  // namespace card
