// Byte strings of the UTF-8 code page to and from Qt text, losslessly. Valid UTF-8 is taken as
// it stands; every other byte 0x80-0xFF (a mark glyph of the schedule's symbol font, a mask byte
// of the store) becomes the private-use character U+E000 + byte and comes back as that byte.
// The UTF-8 form of U+E080-U+E0FF is itself taken byte by byte, so every byte string survives
// the way there and back unchanged.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace hv {

inline constexpr char16_t kByteCharBase = 0xE000;
// The face of the schedule's mark font (made at build time, loaded while the schedule pane is
// open): glyphs for U+E082-U+E089, the entry marks. Edit controls fall back to it.
inline constexpr char kMarkFontFamily[] = "Halvern Marks";

QString BytesToQt(std::string_view bytes);
// The bytes one character takes (1 for a byte character U+E080-U+E0FF).
int ByteLengthOf(char32_t c);
std::string QtToBytes(const QString& text);

}  // namespace hv
