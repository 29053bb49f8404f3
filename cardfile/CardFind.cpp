#include "cardfile/CardFind.h"

#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "frame/shared/TextSearch.h"

namespace card {

int FindCardByIndexText(OpenCardfileState& st, int mode, bool forward) {
  const int count = st.CardCount();
  const std::string text = st.searchText;
  auto matches = [&](int n) {
    const CardIndexEntry& e = st.index[static_cast<std::size_t>(n)];
    if (mode == kFindMarked) return (e.flags & kEntryMarked) != 0;
    return FindTextNoCase(e.line, text.c_str(), 47) != nullptr;
  };
  auto fail = [&] {
    SetFindState(st, 0, 0);
    ShowMessageFromTable(kMsgSearchTextNotFound, "\"" + text + "\"");
    return -1;
  };
  if (count <= 1) return matches(0) ? 0 : fail();
  int current = st.currentCard;  // the walk's start; moves to the first card after a wrap
  auto next = [&](int n, bool firstStep) {
    if (forward) {
      if (n + 1 < count) return n + 1;
      if (current != 0 || firstStep) return ShowMessageDialog(kMsgFindWrapForward, {}) == kAnswerYes ? 0 : -1;
      return n;  // come round
    }
    if (n - 1 >= 0) return n - 1;
    if (current == count - 1) return n;
    return ShowMessageDialog(kMsgFindWrapBackward, {}) == kAnswerYes ? count - 1 : -1;
  };
  int n = forward && st.currentCard == count - 1 ? 0 : next(st.currentCard, true);
  if (n < 0) return -1;
  for (int tested = 0; tested < count; ++tested) {
    if (matches(n)) {
      st.currentCard = n;
      st.currentEntry = st.index[static_cast<std::size_t>(n)];
      return n;
    }
    const int m = next(n, false);
    if (m < 0) return -1;
    if (m == n) break;
    if (forward && n == count - 1 && m == 0) current = 0;  // asked once: not again
    n = m;
  }
  return fail();
}

}  // namespace card
