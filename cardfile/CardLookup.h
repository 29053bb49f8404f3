// The card book's quick look-up without its windows: the first card whose index line begins
// with the typed text (a binary search of the sorted index), the list of up to 20 cards whose
// index line contains it, keeping that list's card numbers in step with inserts and removals,
// and which index row is shown first so that a card shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kMaxLookupHits = 20;
inline constexpr int kLookupTextChars = 46;

// The first card (in index order) whose index line begins with `text`, compared without case
// and character by character; -1 when none. Binary search: the index is sorted.
int FindCardByPrefix(const std::vector<CardIndexEntry>& index, std::string_view text, std::uint8_t direction);

// Card numbers of the look-up list, in the order of the combo's entries.
struct LookupHitList {
  std::vector<int> hits;

  // The first (at most 20) cards whose index line contains `text` without case.
  void Collect(const std::vector<CardIndexEntry>& index, std::string_view text);
  // Card n left the index: its entry goes (returned: the list entry removed, or -1) and every
  // later card number moves down by one.
  int Drop(int n);
  // A card was inserted at n: every card number at or after n moves up by one.
  void Shift(int n);
  // The cards were renumbered: each entry's line (`lines`, parallel to the hits) is found again
  // by binary search; entries whose line is gone are removed (their positions returned).
  std::vector<int> Refind(const std::vector<CardIndexEntry>& index, const std::vector<std::string>& lines,
                          std::uint8_t direction);
};

// The first visible row that shows card n: kept when n is on the page of `rows` rows starting
// at `first`, else the page ends at n (n below it) or starts at n (n above it).
int FirstVisibleRowFor(int n, int first, int rows, int cardCount);
// The first row of a list of `rows` rows that shows card `card` after a move from elsewhere (a
// click in the card-name pane, a jump): the list stays when the card shows; else the card
// becomes the second row, or the list ends with the last card.
int FirstRowShowingCard(int card, int first, int rows, int cardCount);

// A selection used as look-up text: at most 24 bytes of whole characters once it passes 25.
std::string LookupTextOfSelection(std::string_view selected);

}  // namespace card
