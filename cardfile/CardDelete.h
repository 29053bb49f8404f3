// Deleting cards: the scopes of the Delete dialog (the current card, the marked cards, the cards
// without an index line, a range of index lines), the check of a name range against the index,
// and the deletion itself, which leaves tombstones in the working file and one undo record.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kDeleteCurrent = 450, kDeleteMarked = 451, kDeleteSelected = 452, kDeleteUnnamed = 453,
                     kDeleteRange = 454;

struct CardRange {
  int start = 0;
  int end = 0;  // one past the last card
};

bool HasUnnamedCards(const OpenCardfileState& st);
CardRange FindUnnamedRange(const OpenCardfileState& st);
// 0 when the range touches the cards; else 3 (wholly before the first card), 12 (wholly after
// the last) or from-before-first (1) plus to-after-last (8).
int CheckRangeAgainstIndex(const OpenCardfileState& st, std::string_view from, std::string_view to);
// 6 go on; 140 refuse (warning 1404) for a range wholly before or after the cards.
int ConfirmRangeOutside(int flags);
// The cards whose index lines lie between the two names (each compared over its own length);
// false when no card is at or after `from`.
bool FindCardNameRange(const OpenCardfileState& st, std::string_view from, std::string_view to, CardRange& out);
// The range check of the delete and print dialogs: both names given (warning 1875), from not
// after to (error 1637), not wholly outside the cards and holding a card (warning 1404).
bool ValidateNameRange(const OpenCardfileState& st, std::string_view from, std::string_view to, CardRange& out);

// Asks about one card: Yes, No, Yes to All or Cancel (kAnswer...). `several`: Yes to All offered.
using ConfirmCard = std::function<int(const CardIndexEntry& entry, bool several)>;

// Deletes the scope's cards (range scopes: [range.start, range.end)), asking each while
// `confirm` is given. The removed cards can be undone as one. Returns the number deleted.
int DeleteChosenCards(OpenCardfileState& st, int scope, CardRange range, const ConfirmCard& confirm,
                      std::vector<int>* removedCards = nullptr);

}  // namespace card
