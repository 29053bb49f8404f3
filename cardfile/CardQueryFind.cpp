/*
 * Walks the index from the current card to the next one that meets the stored query, reading each
 * body from whichever of the two files holds it and testing the on-screen text last.
 */
#include "cardfile/CardQueryFind.h"

#include "cardfile/CardFind.h"
#include "cardfile/CardQuery.h"
#include "cardfile/WorkingFile.h"

namespace card {

int FindQueryCard(const OpenCardfileState& st, const std::string& onScreen, bool currentFirst, bool forward,
                  bool ask) {
  if (currentFirst && CardMatchesQuery(onScreen)) return st.currentCard;
  const int count = st.CardCount();
  if (count > 1) {
    CardFilePair pair;
    if (!OpenCardFilePair(st, pair)) return kQueryNoMatch;
    SearchWalk walk(st, forward, ask);
    int n = walk.Next(st.currentCard, true);
    if (n < 0) return kQueryDeclined;
    CardBody body;
    // At most count - 1 other cards are tested, which bounds the walk even if it never returns to
    // the current card. A record that cannot be read is passed over.
    for (int tested = 0; tested < count - 1 && n != st.currentCard; ++tested) {
      const CardIndexEntry& e = st.index[static_cast<std::size_t>(n)];
      if (ReadCardRecordFrom(st, pair.Pick(e.flags & kEntryInWorkingFile ? kBlockInWorkingFile : 0), e, body) &&
          CardMatchesQuery(body.text))
        return n;
      const int m = walk.Next(n, false);
      if (m < 0) return kQueryDeclined;
      if (m == n) break;
      n = m;
    }
  }
  return CardMatchesQuery(onScreen) ? st.currentCard : kQueryNoMatch;
}

}  // namespace card
