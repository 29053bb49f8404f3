// What the sort dialog decides: the index definition built from the chosen fields, and applying
// a new definition or direction to the open cardfile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kMaxSortDefinitionBytes = 127;

// The chosen names in order, or without any the first three of `unused`: each cut at ':', a
// repeated one left out, joined by bare commas; a name that would pass 127 bytes is left out
// with everything after it.
// With `fieldNames` (the Japanese edition), a name whose phonetic companion field the cardfile
// has is replaced by that field's name first, so that the cards sort by the reading.
std::string BuildSortDefinition(const std::vector<std::string>& chosen, const std::vector<std::string>& unused,
                                const std::string* fieldNames = nullptr, int fieldCount = 0);

// Applies the dialog's choice. A new direction alone re-sorts the index in memory and writes
// nothing; a new definition rebuilds every index line and sorts. Returns 1 when the definition
// changed, else 0.
int ApplySortChoice(OpenCardfileState& st, const std::string& definition, std::uint8_t direction);

}  // namespace card
