// The card searches of the open cardfile: Find Next and Find Previous over the index lines or
// the marks, and the search for a text in the cards' texts. Each walks from the current card,
// asks at either end whether to go on from the other end, and warns when nothing was found.
#pragma once

#include <cstddef>
#include <string>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kFindIndexLines = 1;
inline constexpr int kFindCardTexts = 2;
inline constexpr int kFindMarked = 8;

// The walk of a search from card to card. Next gives the next card to test, or -1 when the
// user declined to go on at an end; a walk that has come round returns the same card again.
// Past the last card (or before the first) the user is asked once whether to go on from the
// other end, unless the search began at the card where going on would end. Without the
// question (the card-only view) a forward walk goes on from the first card and a backward one
// stops at the first.
class SearchWalk {
 public:
  SearchWalk(const OpenCardfileState& st, bool forward, bool ask = true);
  int Next(int n, bool firstStep);
  // How many times the user was asked so far.
  int Questions() const { return questions_; }

 private:
  int count_;
  bool forward_;
  bool ask_;
  int start_;
  int questions_ = 0;
};

// The next card after (forward) or before the current one whose index line holds the search
// text (mode 1) or that is marked (mode 8); it becomes current. -1 when none: the user declined
// to go on at an end (nothing changes), or nothing matched (the find state falls back to 0 and
// message 97 names the text).
int FindCardByIndexText(OpenCardfileState& st, int mode, bool forward, bool ask = true);

// Where a text search matched: the card (-1 none) and the byte span in its text.
struct CardTextHit {
  int card = -1;
  std::size_t position = 0;
  std::size_t length = 0;
};

// The last match of `search` (case-insensitive) ending at or before `end`; npos when none.
std::size_t FindLastTextBefore(const std::string& text, const std::string& search, std::size_t end,
                               std::size_t* matchLength = nullptr);
// The first match at or after `from`; npos when none.
std::size_t FindTextFrom(const std::string& text, const std::string& search, std::size_t from,
                         std::size_t* matchLength = nullptr);

// The search for st.searchText in the cards' texts (mode 2; mode 8: marked cards only). The
// current card's text on screen is searched first from the caret (after the selection going
// forward, before it going back), then the other cards in turn, then the current card again from
// its start. Nothing matched: the find state falls back to 0 and message 97 names the text. The
// card is not made current: the caller moves to it.
CardTextHit FindCardText(OpenCardfileState& st, const std::string& onScreen, std::size_t selStart,
                         std::size_t selEnd, int mode, bool forward, bool ask = true);

}  // namespace card
