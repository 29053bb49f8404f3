// Edit > Address > Copy Address: the current card's address, made from the card file's address
// layout, put on the clipboard as text.
#pragma once

#include <string>

namespace labels {

// The address of the open card file's current card; empty when the layout has no element or
// the card cannot be read (string 193 is then shown).
std::string CurrentCardAddress();

}  // namespace labels
