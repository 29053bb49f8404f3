/*
 * Searches the open cardfile from the current card, forward or back, comparing index lines, marks
 * or the card texts read from disk. SearchWalk chooses the next card and asks the question at an
 * end; both searches call Next until a card matches, the answer is -1 or the walk has come round.
 * The index search makes its match current, while the text search returns the place and leaves the
 * current card alone. Stopping at an end is silent; ReportNotFound serves a walk that ran its
 * course.
 */
#include "cardfile/CardFind.h"

#include <algorithm>
#include <optional>

#include "cardfile/CardIo.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "frame/shared/TextSearch.h"

namespace card {

namespace {

void ReportNotFound(OpenCardfileState& st, const std::string& text) {
  SetFindState(st, 0, 0);
  ShowMessageFromTable(kMsgSearchTextNotFound, "\"" + text + "\"");
}

// The cards' texts as a search walks them: the card file and the working file are each opened
// once, when the walk first needs them, and read through a window. The walk reads them as they
// are now, the working file's unsaved cards included; after the user was asked a question it
// opens them again, since they may have changed while the question was open.
class CardTextReader {
 public:
  explicit CardTextReader(const OpenCardfileState& st) : st_(st) {}
  bool Read(const CardIndexEntry& entry, CardBody& out) {
    // A placeholder entry is read with an empty DiskFile, so neither file gets opened for it.
    if (entry.flags & kEntryPlaceholder) return ReadCardRecordFrom(st_, DiskFile{}, entry, out) != 0;
    const bool working = (entry.flags & kEntryInWorkingFile) != 0;
    Source& source = working ? working_ : card_;
    if (!source.file && !source.tried) {
      // Set before the open is attempted, so a file that cannot be opened is tried once and not
      // again for each card; its cards then read as failures until Reopen.
      source.tried = true;
      if (source.file.Open(working ? st_.workingPath : st_.path, DiskFile::Mode::Read)) source.window.emplace(source.file);
    }
    return source.window && ReadCardRecordAhead(st_, *source.window, entry, out) != 0;
  }
  void Reopen() {
    card_.Close();
    working_.Close();
  }

 private:
  struct Source {
    DiskFile file;
    std::optional<ReadAhead> window;  // reads `file`
    bool tried = false;
    void Close() {
      // The window reads through the file, so it has to go first. Declaring it after the file
      // gives the same order on destruction.
      window.reset();
      file.Close();
      tried = false;
    }
  };
  const OpenCardfileState& st_;
  Source card_, working_;
};

}  // namespace

SearchWalk::SearchWalk(const OpenCardfileState& st, bool forward, bool ask)
    : count_(st.CardCount()), forward_(forward), ask_(ask), start_(st.currentCard) {}

// A forward walk has come round when it reaches the last card with start_ at 0, a backward one
// when it reaches card 0 with start_ at the last card. Wrapping moves start_ there, so the next
// arrival at the end returns n instead of wrapping again. With 5 cards, starting at 2 and asking,
// forward gives 3, 4, the question, then 0, 1, 2, 3, 4 and 4 again.
int SearchWalk::Next(int n, bool firstStep) {
  if (count_ <= 1) return -1;
  if (forward_) {
    if (n + 1 < count_) return n + 1;
    if (!ask_) {
      if (start_ == 0 && !firstStep) return n;
      start_ = 0;
      return 0;
    }
    if (start_ != 0 || firstStep) {
      ++questions_;
      if (ShowMessageDialog(kMsgFindWrapForward, {}) != kAnswerYes) return -1;
      start_ = 0;  // asked once: the walk counts as begun at the first card
      return 0;
    }
    return n;  // come round
  }
  if (n - 1 >= 0) return n - 1;
  if (!ask_) return -1;
  if (start_ == count_ - 1) return n;
  ++questions_;
  if (ShowMessageDialog(kMsgFindWrapBackward, {}) != kAnswerYes) return -1;
  start_ = count_ - 1;
  return count_ - 1;
}

int FindCardByIndexText(OpenCardfileState& st, int mode, bool forward, bool ask) {
  const int count = st.CardCount();
  const std::string text = st.searchText;
  auto matches = [&](int n) {
    const CardIndexEntry& e = st.index[static_cast<std::size_t>(n)];
    if (mode == kFindMarked) return (e.flags & kEntryMarked) != 0;
    return FindTextNoCase(e.line, text.c_str(), 47) != nullptr;
  };
  if (count <= 1) {
    if (matches(0)) return 0;
    ReportNotFound(st, text);
    return -1;
  }
  SearchWalk walk(st, forward, ask);
  // Forward from the last card begins at card 0 without a question, because Next is not called for
  // that step.
  int n = forward && st.currentCard == count - 1 ? 0 : walk.Next(st.currentCard, true);
  if (n < 0) return -1;
  // The current card is tested last: of 5 cards with card 2 current, forward tests 3, 4, 0, 1, 2.
  // The bound ends the search there, since Next would go on to 3.
  for (int tested = 0; tested < count; ++tested) {
    if (matches(n)) {
      st.currentCard = n;
      st.currentEntry = st.index[static_cast<std::size_t>(n)];
      return n;
    }
    const int m = walk.Next(n, false);
    if (m < 0) return -1;
    if (m == n) break;
    n = m;
  }
  ReportNotFound(st, text);
  return -1;
}

std::size_t FindTextFrom(const std::string& text, const std::string& search, std::size_t from,
                         std::size_t* matchLength) {
  // A start equal to the size is allowed and leaves just the terminating NUL to look at; a larger
  // one would point past the string.
  if (search.empty() || from > text.size()) return std::string::npos;
  int bytes = 0;
  const char* hit = FindTextNoCaseSpan(text.c_str() + from, search.c_str(), -1, &bytes);
  if (!hit) return std::string::npos;
  if (matchLength) *matchLength = static_cast<std::size_t>(bytes > 0 ? bytes : static_cast<int>(search.size()));
  // Counted from the start of the text, not from the starting offset: "abc" sought in "abc ABC"
  // from 1 gives 4.
  return static_cast<std::size_t>(hit - text.c_str());
}

std::size_t FindLastTextBefore(const std::string& text, const std::string& search, std::size_t end,
                               std::size_t* matchLength) {
  std::size_t last = std::string::npos, lastLength = 0, from = 0, length = 0;
  // Walks the matches from the front and keeps the last that ends in time. Stepping one byte past
  // each start lets overlapping matches count: "aa" in "aaa" gives 1 for end 3, but 0 for end 2.
  for (;;) {
    const std::size_t at = FindTextFrom(text, search, from, &length);
    if (at == std::string::npos || at + length > end) break;
    last = at;
    lastLength = length;
    from = at + 1;
  }
  if (matchLength && last != std::string::npos) *matchLength = lastLength;
  return last;
}

CardTextHit FindCardText(OpenCardfileState& st, const std::string& onScreen, std::size_t selStart,
                         std::size_t selEnd, int mode, bool forward, bool ask) {
  const std::string search = st.searchText;
  const bool marksOnly = mode == kFindMarked;
  auto marked = [&](int n) { return (st.index[static_cast<std::size_t>(n)].flags & kEntryMarked) != 0; };
  auto searchWhole = [&](const std::string& text, CardTextHit& hit) {
    hit.position = forward ? FindTextFrom(text, search, 0, &hit.length)
                           : FindLastTextBefore(text, search, text.size(), &hit.length);
    return hit.position != std::string::npos;
  };
  CardTextHit hit;
  const int current = st.currentCard;
  if (!marksOnly || marked(current)) {
    // Starting beyond the selection keeps a selected match from being found again: with bytes 4 to
    // 7 selected, forward starts at 7 and a backward match must end by 4. The clamp covers a
    // selection reaching past the text.
    hit.position = forward ? FindTextFrom(onScreen, search, std::min(selEnd, onScreen.size()), &hit.length)
                           : FindLastTextBefore(onScreen, search, std::min(selStart, onScreen.size()), &hit.length);
    if (hit.position != std::string::npos) {
      hit.card = current;
      return hit;
    }
  }
  SearchWalk walk(st, forward, ask);
  CardTextReader cards(st);
  const auto next = [&](int from, bool firstStep) {
    const int questions = walk.Questions();
    const int to = walk.Next(from, firstStep);
    // A changed count means this step showed the question, so the files are reopened before the
    // next card is read.
    if (walk.Questions() != questions) cards.Reopen();
    return to;
  };
  int n = next(current, true);
  CardBody body;
  // The count starts at 1 because the current card has had its turn. With card 2 of 5 current,
  // forward reads 3, 4, 0, 1 and stops on reaching 2; from card 0 it ends when Next repeats card
  // 4.
  for (int tested = 1; n >= 0 && n != current && tested < st.CardCount(); ++tested) {
    if (!marksOnly || marked(n)) {
      // A card that cannot be read is passed over as if it did not match.
      if (cards.Read(st.index[static_cast<std::size_t>(n)], body)) {
        CutAtStampMark(body.text);
        if (searchWhole(body.text, hit)) {
          hit.card = n;
          return hit;
        }
      }
    }
    const int m = next(n, false);
    if (m == n) break;
    n = m;
  }
  if (n < 0) return {};  // the user stopped at an end
  // Every other card tested: the current card's whole text once more.
  if ((!marksOnly || marked(current)) && searchWhole(onScreen, hit)) {
    hit.card = current;
    return hit;
  }
  ReportNotFound(st, search);
  return {};
}

}  // namespace card
