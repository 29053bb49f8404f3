/*
 * Turns a delete request into card numbers, passes them to RemoveCards and records the removed
 * entries as one undo step. For a range of names, ValidateNameRange checks the two names, has them
 * classified against the first and last card, and lets FindCardNameRange fill in the half-open
 * range that DeleteChosenCards accepts. These searches rely on the index being sorted and compare
 * in st.sortDirection, so they work on a descending index too.
 */
#include "cardfile/CardDelete.h"

#include <algorithm>
#include <vector>

#include "cardfile/CardCommit.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardfileSet.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {

inline constexpr unsigned kMsgRangeOutside = RID_STRING(1404);
inline constexpr unsigned kMsgRangeEmpty = RID_STRING(1875);
inline constexpr unsigned kMsgRangeReversed = RID_STRING(1637);

bool Placeholder(const OpenCardfileState& st) { return st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder); }

}  // namespace

// Empty lines sort together at one end, the front when ascending and the back when descending, so
// one entry answers the question.
bool HasUnnamedCards(const OpenCardfileState& st) {
  if (Placeholder(st)) return false;
  const CardIndexEntry& e = st.sortDirection == kSortDescending ? st.index.back() : st.index.front();
  return e.line[0] == '\0';
}

// Takes the first run of empty lines: "", "", "Adams" gives start 0 and end 2. Without any, start
// and end both equal the card count, which is an empty range.
CardRange FindUnnamedRange(const OpenCardfileState& st) {
  CardRange r{st.CardCount(), st.CardCount()};
  for (int i = 0; i < st.CardCount(); ++i)
    if (st.index[i].line[0] == '\0') {
      r.start = i;
      break;
    }
  r.end = r.start;
  while (r.end < st.CardCount() && st.index[r.end].line[0] == '\0') ++r.end;
  return r;
}

// The names are first put into index order, so in a descending cardfile Adams to Baker is handled
// as Baker to Adams. The index must hold at least one entry.
int CheckRangeAgainstIndex(const OpenCardfileState& st, std::string_view from, std::string_view to) {
  if (CompareCardNames(from, to, st.sortDirection) > 0) std::swap(from, to);
  const std::string_view first = IndexLineOf(st.index.front()), last = IndexLineOf(st.index.back());
  const auto before = [&](std::string_view t) {
    return CompareCardNamePrefix(t, first, static_cast<int>(t.size()), st.sortDirection) < 0;
  };
  const auto after = [&](std::string_view t) {
    return CompareCardNamePrefix(t, last, static_cast<int>(t.size()), st.sortDirection) > 0;
  };
  if (after(from) && after(to)) return 12;
  if (before(from) && before(to)) return 3;
  // With cards from Baker to Miller, the range Adams to Smith gives 1 | 8 = 9. ConfirmRangeOutside
  // lets 9 pass, since neither both bits of 3 nor both bits of 12 are set.
  return (before(from) ? 1 : 0) | (after(to) ? 8 : 0);
}

int ConfirmRangeOutside(int flags) {
  if ((flags & 3) == 3 || (flags & 12) == 12) {
    ShowMessageFromTable(kMsgRangeOutside);
    return 140;
  }
  return 6;
}

bool FindCardNameRange(const OpenCardfileState& st, std::string_view from, std::string_view to, CardRange& out) {
  // An empty `to` means up to the last card, so it must not be swapped to the front as the smaller
  // name.
  if (CompareCardNames(from, to, st.sortDirection) > 0 && !to.empty()) std::swap(from, to);
  const int n = st.CardCount();
  out.start = n;
  for (int i = 0; i < n; ++i)
    if (CompareCardNamePrefix(IndexLineOf(st.index[i]), from, static_cast<int>(from.size()), st.sortDirection) >= 0) {
      out.start = i;
      break;
    }
  if (out.start >= n) {
    out.end = n;
    return false;
  }
  out.end = out.start;
  if (to.empty()) {
    out.end = n;
  } else {
    // Searching from the back finds the last match. In Baker, Miller, Smith, Snyder the range M to
    // S starts at 1 and ends at 4, as Snyder matches S. For N to P no card fits, the end stays at
    // the start and the result is false.
    for (int i = n - 1; i >= out.start; --i)
      if (CompareCardNamePrefix(IndexLineOf(st.index[i]), to, static_cast<int>(to.size()), st.sortDirection) <= 0) {
        out.end = i + 1;
        break;
      }
  }
  return out.end > out.start;
}

bool ValidateNameRange(const OpenCardfileState& st, std::string_view from, std::string_view to, CardRange& out) {
  from = from.substr(0, FitCharacters(from, 46));
  to = to.substr(0, FitCharacters(to, 46));
  if (from.empty() || to.empty()) {
    ShowMessageFromTable(kMsgRangeEmpty);
    return false;
  }
  // This order check is alphabetical whatever the sort direction; the calls below swap the names
  // themselves for a descending index.
  if (CompareNoCase(from, to) > 0) {
    ShowMessageFromTable(kMsgRangeReversed);
    return false;
  }
  if (ConfirmRangeOutside(CheckRangeAgainstIndex(st, from, to)) != 6) return false;
  if (!FindCardNameRange(st, from, to, out)) {
    ShowMessageFromTable(kMsgRangeOutside);
    return false;
  }
  return true;
}

int DeleteChosenCards(OpenCardfileState& st, int scope, CardRange range, const ConfirmCard& confirm,
                      std::vector<int>* removedCards) {
  if (Placeholder(st) || st.readOnly) return 0;
  std::vector<int> cards;
  // Only this scope finds its own cards. The others, the current card included, depend on the
  // range the caller passes.
  if (scope == kDeleteMarked) {
    for (int i = 0; i < st.CardCount(); ++i)
      if (IsCardMarked(&st.index[i])) cards.push_back(i);
  } else {
    range.start = std::max(range.start, 0);
    range.end = std::min(range.end, st.CardCount());
    for (int i = range.start; i < range.end; ++i) cards.push_back(i);
  }
  const bool several = scope == kDeleteMarked || cards.size() > 1;
  std::function<int(const CardIndexEntry&)> ask;
  if (confirm) ask = [&](const CardIndexEntry& e) { return confirm(e, several); };
  // RemoveCards returns old card numbers, which are valid only in the index as it was before
  // compaction, so the undo entries are looked up in this copy.
  const std::vector<CardIndexEntry> before = st.index;
  const std::vector<int> removed = RemoveCards(st, cards, ask);
  if (removed.empty()) return 0;
  std::vector<CardIndexEntry> gone;
  gone.reserve(removed.size());
  for (int c : removed) gone.push_back(before[c]);
  RecordRemovedCards(st, gone);
  ListCardfileForRecovery(st.path);
  if (removedCards) *removedCards = removed;
  return static_cast<int>(removed.size());
}

}  // namespace card
