// Text helpers of the card file: character-safe comparison and case, line counting and the
// path pieces that card files are named by. Text is in the active code page (UTF-8 by default);
// every routine steps whole characters, so a multi-byte character is never split.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace card {

// Bytes of the character at p (1 at an invalid byte, 0 at the end or a NUL).
std::size_t CharBytes(const char* p, std::size_t available);
// The longest prefix of text not over maxBytes bytes that ends on a character boundary; a
// character cut off by the end of the text is left out.
std::size_t FitCharacters(std::string_view text, std::size_t maxBytes);

// Case-insensitive comparison with a byte budget; a prefix of b compares equal (see the .cpp).
int CompareTextNoCase(std::string_view a, std::string_view b, int budget);
// Byte-wise comparison of at most n bytes, stopping at a NUL both share.
int CompareFixed(const char* a, const char* b, std::size_t n);
// The system's case-insensitive comparison of two texts: <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
void UpperCaseText(std::string& text);
void LowerCaseText(std::string& text);
unsigned char UpperCaseChar(unsigned char c);
bool IsAlphaNumericChar(char32_t c);
// Number of CR characters: the lines of a card text or of a field-name text.
int CountTextLines(std::string_view text);
// Ends the text at its first ':'.
void CutAtColon(std::string& text);
std::string_view CutAtColon(std::string_view text);

// Path pieces. Paths are POSIX; the extension is that of the last segment, with its dot.
std::string PathWithoutExtension(const std::string& path);
std::string FileNameOfPath(const std::string& path, bool withExtension);
std::string DirectoryOfPath(const std::string& path);  // with a trailing '/'
std::string ExtensionOfPath(const std::string& path);

}  // namespace card
