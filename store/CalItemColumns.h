// The column texts that the day-list and to-do panes, and the print layouts, show for an item.
#pragma once

#include "store/CalItem.h"

#include <cstddef>
#include <string>

namespace store {

// The text of one column, cut to `width` bytes without splitting a character: 1 when there is
// a text, 0 otherwise (and for an unknown column).
int FormatCalItemColumn(const CalItem& item, std::string& out, std::size_t width, int column);

}  // namespace store
