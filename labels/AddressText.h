// The text of a card's address, made from the address layout's first element: the template's
// text with the card's fields in place of its field markers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/LayoutRecords.h"

namespace labels {

// Longest field text an address takes, in bytes (cut on a whole character).
inline constexpr std::size_t kAddressFieldBytes = 60;

// `fields` are the card's fields (SplitCardFields). A field number of 128 or more, or past the
// card's fields, puts nothing in its place. Lines end in CR LF.
std::string BuildAddressText(const LayoutElement& element, const std::vector<std::string_view>& fields);

}  // namespace labels
