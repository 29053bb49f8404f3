/*
 * Turns the print choice of a label run into zero-based card numbers, then those numbers into card
 * texts. Both steps test a number against CardCount before indexing, so a row that no longer
 * exists is dropped by the first and gives an empty text in the second.
 */
#include "labels/ui/LabelCardGathering.h"

#include <algorithm>

#include "cardfile/CardDelete.h"
#include "cardfile/WorkingFile.h"

namespace labels {

std::vector<int> ChooseLabelCards(const card::OpenCardfileState& st, const std::vector<int>& selectedRows,
                                  int selection, std::string_view rangeFrom, std::string_view rangeTo,
                                  int classification) {
  std::vector<int> out;
  if (!st.hasCards) return out;  // the empty placeholder card prints nothing
  const int count = st.CardCount();
  if (classification == 1) selection = kCardsCurrent;
  switch (selection) {
    case kCardsSelectedRows:
      // The rows' own order and any repeats are kept.
      for (int row : selectedRows)
        if (row >= 0 && row < count) out.push_back(row);
      break;
    case kCardsMarked:
      for (int i = 0; i < count; ++i)
        if (card::IsCardMarked(&st.index[static_cast<std::size_t>(i)])) out.push_back(i);
      break;
    case kCardsAll:
      for (int i = 0; i < count; ++i) out.push_back(i);
      break;
    case kCardsRange: {
      card::CardRange range;
      // The end is exclusive: start 3 and end 6 give cards 3, 4 and 5. A range that isn't found
      // gives no cards.
      if (card::FindCardNameRange(st, rangeFrom, rangeTo, range))
        for (int i = std::max(range.start, 0); i < std::min(range.end, count); ++i) out.push_back(i);
      break;
    }
    default:
      if (st.currentCard >= 0 && st.currentCard < count) out.push_back(st.currentCard);
      break;
  }
  return out;
}

std::vector<std::string> ReadLabelCardTexts(const card::OpenCardfileState& st, const std::vector<int>& cards) {
  std::vector<std::string> texts;
  texts.reserve(cards.size());
  // One text is added per number, even for a failed read, so texts[i] belongs to cards[i].
  for (int n : cards) {
    card::CardBody body;
    if (n >= 0 && n < st.CardCount() && card::ReadCardRecord(st, st.index[static_cast<std::size_t>(n)], body))
      texts.push_back(std::move(body.text));
    else
      texts.emplace_back();
  }
  return texts;
}

}  // namespace labels
