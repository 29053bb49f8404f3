// Whether a card change concerns a watching link: card lists by name, number or mark, and
// queries by their keyword and selection.
#pragma once

#include <string_view>

#include "cardfile/CardServices.h"
#include "cardfile/CardfileState.h"

namespace exch {

// Change kinds of a notice.
inline constexpr int kChangeFieldNames = 1;
inline constexpr int kChangeStored = 8;
inline constexpr int kChangeAdded = 16;
inline constexpr int kChangeRemoved = 32;

// type: the link's item type (10-14, 20-24); argument: the item's argument. The notice's card
// is its position in the index from 0.
bool LinkConcernsNotice(const card::OpenCardfileState& st, int type, std::string_view argument,
                        const card::CardChangeNotice& notice);

}  // namespace exch
