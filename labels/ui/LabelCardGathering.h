// Which cards a label run prints: the selected rows of the card list, the marked cards, all
// cards, the cards of an alphabetical range or the current card, read from the open card file
// in the card file's order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace labels {

enum LabelCardSelection : int {
  kCardsSelectedRows = 0,
  kCardsMarked = 1,
  kCardsAll = 2,
  kCardsRange = 3,
  kCardsCurrent = 4,
};

// The numbers of the chosen cards. `selectedRows` are the card list's chosen rows; a layout
// without field lists (classification 1) prints one label, so the current card alone.
std::vector<int> ChooseLabelCards(const card::OpenCardfileState& st, const std::vector<int>& selectedRows,
                                  int selection, std::string_view rangeFrom, std::string_view rangeTo,
                                  int classification = 2);

// The texts of those cards; a card that cannot be read gives an empty text. The current card
// is read as stored (the label command commits it first).
std::vector<std::string> ReadLabelCardTexts(const card::OpenCardfileState& st, const std::vector<int>& cards);

}  // namespace labels
