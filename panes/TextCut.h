// Cutting a text to a byte budget without splitting a character of the active code page
// (UTF-8 sequences of any length, double-byte pairs).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace panes {

std::string CutTextOnCharacters(std::string_view text, std::size_t budget);

}  // namespace panes
