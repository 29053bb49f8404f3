// The card server's query language: a keyword, a selection of cards by name or number, a list
// of fields. The same parser serves requests, pokes (which cards take a note) and the filters of
// watching links.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cardfile/CardfileState.h"

namespace exch {

// Keyword codes (string 5500 + n gives code 31 + n).
enum QueryCode : int {
  kQueryFieldNames = 31, kQueryModified, kQueryCardfilePath, kQueryCardfileList, kQueryCardCount,
  kQueryMarkedCount, kQueryCurrentCard, kQueryCurrentPosition, kQueryWatch, kQueryRange, kQueryTexts,
  kQueryNames, kQueryNumbers, kQueryFields,
};

// Selection flags.
inline constexpr unsigned kSelectNumbers = 1;
inline constexpr unsigned kSelectNames = 2;
inline constexpr unsigned kSelectContained = 64;

struct CardQuery {
  int code = 0;           // 0: malformed
  std::string argument;   // selection ("first\tsecond" or the contained text), or the field list (names + TAB)
  std::string nested;     // code 44: the selection of its clause
  unsigned flags = 0;     // selection flags
};

CardQuery ParseCardQuery(std::string_view text);

// The selected stretch [start, end) of the index (start from 0).
struct CardStretch {
  int start = 0;
  int end = 0;
};
int ServedCardCount(const card::OpenCardfileState& st);
CardStretch NameRangeBounds(const card::OpenCardfileState& st, std::string_view names);
CardStretch NumberRangeBounds(const card::OpenCardfileState& st, std::string_view numbers);
// Whether card n (from 0) lies in the selection.
bool SelectionHoldsCard(const card::OpenCardfileState& st, int card, std::string_view line, std::string_view selection,
                        unsigned flags);

// A text served to a peer. cut: the answer reached the server's limit and was cut at a whole row.
struct ServedText {
  bool ok = false;
  std::string text;
  bool cut = false;
};

inline constexpr std::size_t kMaxQueryAnswer = 65529;

// The text of a query on the given (current) card file; nothing is switched or committed here.
ServedText RunCardQueryOn(const card::OpenCardfileState& st, const CardQuery& query);

}  // namespace exch
