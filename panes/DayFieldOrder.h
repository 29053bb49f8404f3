// Rebuilding a day of the calls log or the day list with its entries in a new order: the
// field of order[j] goes to slot j whole (time of last change kept); a slot whose entry has no
// text becomes an empty field.
#pragma once

#include "store/DayRecord.h"

#include <vector>

namespace panes {

// True when the stored field (with or without its TAB) holds an entry with a text.
bool FieldHasText(const std::string& field, int kind);
void RewriteDayFieldsInOrder(store::DayBlocks& blocks, const std::vector<int>& order, int kind);

}  // namespace panes
