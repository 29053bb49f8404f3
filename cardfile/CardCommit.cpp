/*
 * Changes the index of an open cardfile together with its working file. A commit merges the edits
 * into the stored record and writes it before it touches the index; duplicating appends a batch of
 * pending records and closes it with a commit record; removing writes tombstones before it
 * compacts the index. The sorted insert takes its card from st.currentEntry, so that must be set
 * first. Functions that renumber cards also have to bring st.currentCard and st.currentEntry back
 * in line.
 */
#include "cardfile/CardCommit.h"

#include <algorithm>

#include "cardfile/CardIndex.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"

namespace card {

std::string StampCardText(std::string_view text, int fieldCount, std::int32_t now) {
  std::string out(text.substr(0, FitCharacters(text, kCardTextLimit)));
  // Lines are counted by their CR: the text "A\r\nB" with three fields has one break and gets two
  // more. The padding is all or nothing, so when both do not fit under kCardTextLimit neither is
  // added.
  const int breaks = static_cast<int>(std::count(out.begin(), out.end(), '\r'));
  const std::string lineBreak = CardString(kStrLineBreak);
  if (breaks < fieldCount && out.size() + lineBreak.size() * (fieldCount - breaks) <= kCardTextLimit)
    for (int i = breaks; i < fieldCount; ++i) out += lineBreak;
  // The limit leaves room for DEL and any stamp ("-2147483648"): nothing more is cut here.
  out += '\x7f';
  out += std::to_string(now);
  return out;
}

int InsertCurrentEntrySorted(OpenCardfileState& st) {
  const auto dir = st.sortDirection;
  const std::string_view line = IndexLineOf(st.currentEntry);
  // A binary search, so the index must already be in CompareCardNames order for st.sortDirection.
  // In an ascending A, B, B, C a new B lands at position 1.
  auto it = std::lower_bound(st.index.begin(), st.index.end(), line, [dir](const CardIndexEntry& e, std::string_view l) {
    return CompareCardNames(IndexLineOf(e), l, dir) < 0;
  });
  it = st.index.insert(it, st.currentEntry);
  return static_cast<int>(it - st.index.begin());
}

// A number outside the index is ignored. st.currentCard is not adjusted here, so the caller has to
// set it afterwards.
void RemoveCardFromIndex(OpenCardfileState& st, int n) {
  if (n < 0 || n >= st.CardCount()) return;
  st.index.erase(st.index.begin() + n);
  if (st.index.empty()) {
    st.index.resize(1);
    MakePlaceholderEntry(st, st.index[0]);
  }
}

int CommitCurrentCard(OpenCardfileState& st, const CardEdits& edits) {
  CardIndexEntry& cur = st.currentEntry;
  const bool noteModified = edits.note != nullptr;
  if (!(cur.flags & kEntryChanged) && !noteModified && !edits.textModified) return 1;
  // An empty text on a card that had none is nothing to store, even when the entry is flagged as
  // changed; only an edited note gets such a card written.
  if (edits.text.empty() && cur.textLength == 0 && !noteModified) return 1;
  if (st.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyCardfile, st.path);
    return 1;
  }
  const int n = std::clamp(st.currentCard, 0, st.CardCount() - 1);
  // The stored note and items stay unless the note was edited: a text edit never drops them.
  CardBody body;
  const CardIndexEntry& stored = st.index[n];
  // A placeholder or an entry with all lengths zero has no record to read, and its body starts
  // empty. For a real record a failed read must stop the commit, since writing on with an empty
  // body would lose the note and items.
  const bool holdsRecord = !(stored.flags & kEntryPlaceholder) &&
                           (stored.textLength != 0 || stored.noteLength != 0 || stored.itemCount != 0);
  if (holdsRecord && !ReadCardRecord(st, stored, body)) return 0;
  if (noteModified) body.note = *edits.note;
  body.text = StampCardText(edits.text, st.fieldCount, CurrentTimeValue());

  CardIndexEntry entry = cur;
  // Only the working-file and marked bits are carried over. Dropping kEntryPlaceholder is what
  // turns the blank entry into a real card.
  entry.flags = static_cast<std::uint8_t>((cur.flags & (kEntryInWorkingFile | kEntryMarked)) | kEntryChanged);
  entry.itemCount = static_cast<std::uint8_t>(std::min<std::size_t>(body.items.size(), kMaxItemWords));
  if (cur.flags & kEntryPlaceholder) {
    // The blank card becomes a real one with an identity of its own.
    const CardIdentity id = NewCardIdentity(st);
    entry.stamp = id.stamp;
    entry.serial = id.serial;
  }
  // The record carries the new index line: a recovery rebuilds the index from the records.
  std::string_view visible = body.text;
  visible = visible.substr(0, visible.find('\x7f'));
  const bool lineChanged =
      edits.lineOfText ? ReplaceIndexLine(entry, *edits.lineOfText) : RebuildCardIndexLine(st, entry, visible) != 0;
  // The changes so far were made to the local entry, so a failed write returns with st.index and
  // st.currentEntry as they were.
  if (!WriteCardRecord(st, entry, body)) return 0;
  const CardIndexEntry written = entry;
  st.modified = true;
  cur = entry;
  if (lineChanged || (st.index[n].flags & kEntryPlaceholder)) {
    RemoveCardFromIndex(st, n);
    if (st.hasCards) {
      st.currentCard = InsertCurrentEntrySorted(st);
    } else {
      st.index[0] = cur;
      st.currentCard = 0;
    }
  } else {
    st.index[n] = cur;
  }
  st.hasCards = true;
  NotifyCardChanged(st.currentCard, st.CardCount(), written, kNoticeCardStored);
  return 1;
}

int DuplicateCurrentCard(OpenCardfileState& st, int copies) {
  if (copies <= 0 || !st.hasCards) return 0;
  if (copies + st.CardCount() > kMaxCards) {
    ShowMessageFromTable(kMsgTooManyCards);
    return 0;
  }
  const int source = std::clamp(st.currentCard, 0, st.CardCount() - 1);
  CardBody body;
  // The copies are made from the stored record and the index entry, so edits that are not yet
  // committed do not appear in them.
  if (!ReadCardRecord(st, st.index[source], body)) return 0;
  DiskFile working(st.workingPath, DiskFile::Mode::ReadWrite);
  if (!working) {
    ShowMessageFromTable(kMsgWorkingFileOpen);
    return 0;
  }
  const std::int32_t t = CurrentTimeValue();
  // The file size before the first copy marks the start of the batch. It goes into the commit
  // record and is also the length the file is cut back to on failure.
  const std::uint64_t batchStart = working.Size();
  const std::vector<CardIndexEntry> before = st.index;
  // Taken by value because each insert shifts the index: the copies sort in front of their source,
  // so st.index[source] soon names another card.
  const CardIndexEntry sourceEntry = st.index[source];
  int at = source;
  bool ok = true;
  for (int k = 1; k <= copies && ok; ++k) {
    CardIndexEntry copy = sourceEntry;
    // With t = 1000 and three copies the stamps are 998, 999 and 1000. The serial is drawn anew
    // for each copy.
    copy.stamp = t - copies + k;
    copy.serial = NewCardIdentity(st).serial;
    copy.flags = static_cast<std::uint8_t>((copy.flags & kEntryMarked) | kEntryChanged);
    st.currentEntry = copy;
    // After the loop this is the position of the last copy, which becomes the current card. No
    // insert follows it, so the number is still right.
    at = InsertCurrentEntrySorted(st);
    // Written pending: the copies become live together with the commit record after them.
    ok = AppendCardRecord(working, st.index[at], body, true) != 0;
  }
  if (ok) ok = AppendBatchCommit(working, batchStart) != 0;
  if (!ok) {
    // Nothing of the run stays: the copies leave the index and their records the working file.
    working.Truncate(batchStart);
    st.index = before;
    st.currentCard = source;
    st.currentEntry = st.index[source];
    return 0;
  }
  st.currentCard = at;
  st.currentEntry = st.index[at];
  st.modified = true;
  ListCardfileForRecovery(st.path);
  return 1;
}

std::vector<int> RemoveCards(OpenCardfileState& st, std::vector<int> cards,
                             const std::function<int(const CardIndexEntry&)>& confirm) {
  // Sorted and without duplicates, so no card is asked about twice and the compaction below can
  // match the numbers in a single pass.
  std::sort(cards.begin(), cards.end());
  cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
  std::vector<int> chosen;
  bool ask = static_cast<bool>(confirm);
  for (int c : cards) {
    if (c < 0 || c >= st.CardCount() || (st.index[c].flags & kEntryPlaceholder)) continue;
    if (ask) {
      const int answer = confirm(st.index[c]);
      if (answer == kAnswerCancel) break;
      if (answer == kAnswerNo) continue;
      if (answer == kAnswerYesToAll) ask = false;
    }
    chosen.push_back(c);
  }
  // The tombstone goes first: a card is out of the index only once no recovery can revive it.
  std::vector<CardIndexEntry> leaving;
  leaving.reserve(chosen.size());
  for (int c : chosen) leaving.push_back(st.index[c]);
  // The result of WriteCardTombstones is taken as the number of leading entries that were written.
  // Only those cards are removed; the rest stay in the index.
  std::vector<int> removed(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(WriteCardTombstones(st, leaving)));
  if (removed.empty()) return removed;
  // The current card is remembered by identity, because its number changes when cards before it
  // go.
  const CardIdentity current = IdentityOf(st.index[std::clamp(st.currentCard, 0, st.CardCount() - 1)]);
  std::vector<CardIndexEntry> gone;
  std::vector<CardIndexEntry> kept;
  kept.reserve(st.index.size() - removed.size());
  std::size_t r = 0;
  for (int i = 0; i < st.CardCount(); ++i) {
    // Both sequences ascend, so one cursor is enough: with 1 and 3 removed from five cards, the
    // old cards 0, 2 and 4 are kept.
    if (r < removed.size() && removed[r] == i) {
      gone.push_back(st.index[i]);
      ++r;
    } else {
      kept.push_back(st.index[i]);
    }
  }
  st.index = std::move(kept);
  if (st.index.empty()) {
    st.index.resize(1);
    MakePlaceholderEntry(st, st.index[0]);
    st.currentCard = 0;
  } else {
    // The current card stays current when it is still there; else the card that took its place.
    auto it = std::find_if(st.index.begin(), st.index.end(),
                           [&](const CardIndexEntry& e) { return IdentityOf(e) == current; });
    // If card 4 is current and 1 and 4 are removed, one removed number lies below it, so the new
    // current card is 3, which was card 5. The clamp covers the removal of the last card.
    const int shift = static_cast<int>(std::count_if(removed.begin(), removed.end(), [&](int c) { return c < st.currentCard; }));
    st.currentCard = it != st.index.end() ? static_cast<int>(it - st.index.begin())
                                          : std::clamp(st.currentCard - shift, 0, st.CardCount() - 1);
  }
  st.currentEntry = st.index[st.currentCard];
  st.modified = true;
  // Each notice pairs the card's old number with the card count after the removal.
  for (std::size_t i = 0; i < gone.size(); ++i) NotifyCardChanged(removed[i], st.CardCount(), gone[i], kNoticeCardRemoved);
  return removed;
}

}  // namespace card
