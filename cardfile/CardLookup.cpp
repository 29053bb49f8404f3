/*
 * Finds cards by their index lines and works out which row a list shows first. The prefix search
 * needs an index sorted in the same `direction` it is given; the substring search walks the index
 * from its start. LookupHitList holds positions in the index, so Drop or Shift must follow each
 * removal or insert, and Refind a renumbering.
 */
#include "cardfile/CardLookup.h"

#include <algorithm>

#include "cardfile/CardIndex.h"
#include "cardfile/CardText.h"
#include "frame/shared/TextSearch.h"

namespace card {

int FindCardByPrefix(const std::vector<CardIndexEntry>& index, std::string_view text, std::uint8_t direction) {
  // Empty text matches the first card, unless there are no cards.
  if (text.empty() || index.empty()) return index.empty() ? -1 : 0;
  const int n = static_cast<int>(text.size());
  // The lines that begin with the text sort together; the first of them is the first line whose
  // head (its characters within the text's length) does not sort before the text.
  auto it = std::lower_bound(index.begin(), index.end(), text, [&](const CardIndexEntry& e, std::string_view t) {
    return CompareCardNamePrefix(IndexLineOf(e), t, n, direction) < 0;
  });
  if (it == index.end()) return -1;
  // The search may also stop at a line that sorts after the text, so the match is checked. A line
  // shorter than the text cannot begin with it.
  if (CompareTextNoCase(text, IndexLineOf(*it), n) != 0 || IndexLineOf(*it).size() < text.size()) return -1;
  return static_cast<int>(it - index.begin());
}

void LookupHitList::Collect(const std::vector<CardIndexEntry>& index, std::string_view text) {
  hits.clear();
  const std::string search(text);
  for (std::size_t i = 0; i < index.size() && hits.size() < kMaxLookupHits; ++i)
    if (FindTextNoCase(index[i].line, search.c_str(), -1)) hits.push_back(static_cast<int>(i));
}

int LookupHitList::Drop(int n) {
  int removed = -1;
  for (std::size_t i = 0; i < hits.size();) {
    // Hits {2, 5, 7} with n = 5 become {2, 6} and 1 is returned. After the erase `i` stays,
    // because the next hit has moved into its place.
    if (hits[i] == n && removed < 0) {
      removed = static_cast<int>(i);
      hits.erase(hits.begin() + static_cast<long>(i));
      continue;
    }
    if (hits[i] > n) --hits[i];
    ++i;
  }
  return removed;
}

void LookupHitList::Shift(int n) {
  for (int& h : hits)
    if (h >= n) ++h;
}

std::vector<int> LookupHitList::Refind(const std::vector<CardIndexEntry>& index, const std::vector<std::string>& lines,
                                       std::uint8_t direction) {
  std::vector<int> removed;
  std::vector<int> kept;
  for (std::size_t i = 0; i < hits.size() && i < lines.size(); ++i) {
    int found = FindCardByName(index, lines[i], direction);
    if (found < 0) {
      // Positions count in the list as it was before any removal.
      removed.push_back(static_cast<int>(i));
      continue;
    }
    kept.push_back(found);
  }
  hits = std::move(kept);
  return removed;
}

int FirstVisibleRowFor(int n, int first, int rows, int cardCount) {
  int result = first;
  // With 10 rows from row 0, card 12 gives 3, so rows 3 to 12 show.
  if (n > first + rows - 1) result = n + 1 - rows;
  else if (n < first) result = n;
  return std::clamp(result, 0, std::max(0, cardCount - 1));
}

int FirstRowShowingCard(int card, int first, int rows, int cardCount) {
  if (card >= first && card < first + rows) return first;
  // With 50 cards and 10 rows, card 20 gives row 19, and card 45 gives row 40, the last full page.
  const int row = cardCount < card + rows - 1 ? cardCount - rows : card - 1;
  return std::max(0, row);
}

std::string LookupTextOfSelection(std::string_view selected) {
  if (selected.size() <= 25) return std::string(selected);
  // Cut at the start of the character that holds byte 24, so no character is split.
  std::size_t pos = 0;
  while (pos < selected.size()) {
    std::size_t step = CharBytes(selected.data() + pos, selected.size() - pos);
    // A step of 0 must end the loop, or it would never advance.
    if (step == 0 || pos + step > 24) break;
    pos += step;
  }
  return std::string(selected.substr(0, pos));
}

}  // namespace card
