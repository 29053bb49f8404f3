// Text helpers of the card server's parsers: StripEnds (shared with the card file), blanks,
// words, case-insensitive search, and the check that a peer's text is whole and clean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace exch {

// Removes every leading `lead` and then every trailing `trail` character, in place.
void StripEnds(std::string& text, char lead, char trail);
std::string_view TrimBlanks(std::string_view text);
// Splits off the first word (up to a blank); `rest` gets the text after the blanks behind it.
std::string_view FirstWord(std::string_view text, std::string_view* rest);
bool EqualsNoCase(std::string_view a, std::string_view b);
// The position of `needle` in `hay`, ignoring case (ASCII); npos when absent. An empty needle is found at 0.
std::size_t FindNoCase(std::string_view hay, std::string_view needle);
inline bool ContainsNoCase(std::string_view hay, std::string_view needle) { return FindNoCase(hay, needle) != std::string_view::npos; }
// A decimal number of digits only that fits 32 bits signed; nothing otherwise (no wrapping).
std::optional<std::int32_t> ParseCardNumber(std::string_view digits);
// A peer's text is taken only when it is valid UTF-8, holds no NUL and is at most `limit` bytes.
bool IsCleanText(std::string_view text, std::size_t limit);

}  // namespace exch
