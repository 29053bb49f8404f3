/*
 * Copies chosen cards of the open cardfile into the untitled cardfile's working file and makes the
 * result the current cardfile of the set. ChooseCards turns a search, query, extract or selection
 * into index positions, and CardsToNewCardfile copies the records behind them as one batch closed
 * by a commit record. The new cardfile is built in a state of its own, and the open state is
 * replaced only after the set has a record for both cardfiles.
 */
#include "cardfile/CardsToNewCardfile.h"

#include <algorithm>

#include "cardfile/CardDelete.h"
#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardQuery.h"
#include "cardfile/CardRecordCopy.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "frame/shared/TextSearch.h"

namespace card {
namespace {

inline constexpr unsigned kMsgNothingQualifies = RID_STRING(24130);

// An empty search text matches nothing here, so a caller for whom no text means every card has to
// test for that first, as the marked scope does.
bool Contains(const std::string& text, const std::string& search) {
  return !search.empty() && FindTextNoCase(text.c_str(), search.c_str(), -1) != nullptr;
}

// The cards of the selection, in the order they are copied.
bool ChooseCards(const OpenCardfileState& st, const CardFilePair& pair, int queryFlag, int scope,
                 const std::vector<int>& selected, std::vector<int>& out) {
  const int n = st.CardCount();
  // A lone placeholder entry means that there is no real card. The list stays empty and the answer
  // is still true, because false is kept for texts that cannot be read.
  if (st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder)) return true;
  if (queryFlag && scope == kScopeIndexLines) {
    const std::string& text = st.searchText;
    const std::size_t tab = text.find('\t');
    // "Ad", a tab and "Be" give the bounds "Ad" and "Be". Without a tab the whole text is the
    // lower bound and the upper one is empty.
    std::string lower = text.substr(0, tab), upper = tab == std::string::npos ? std::string() : text.substr(tab + 1);
    lower.resize(FitCharacters(lower, 16));
    upper.resize(FitCharacters(upper, 16));
    CardRange range;
    if (!FindCardNameRange(st, lower, upper, range)) return true;
    for (int i = range.start; i < range.end; ++i) out.push_back(i);
    return true;
  }
  if (!queryFlag && scope == kScopeSelected) {
    // Positions outside the index are dropped; the others keep their order and any repeats.
    for (int c : selected)
      if (c >= 0 && c < n) out.push_back(c);
    return true;
  }
  if (!queryFlag && scope == kScopeIndexLines) {
    for (int i = 0; i < n; ++i)
      if (Contains(st.index[i].line, st.searchText)) out.push_back(i);
    return true;
  }
  // The texts are read front to back through windows of the two files.
  static const DiskFile kNoFile;
  ReadAhead cardReader(pair.card ? pair.card : kNoFile);
  ReadAhead workReader(pair.working ? pair.working : kNoFile);
  std::string text;
  for (int i = 0; i < n; ++i) {
    const CardIndexEntry& e = st.index[i];
    if (!queryFlag && scope == kScopeMarked && !IsCardMarked(&e)) continue;
    // Marked cards without a search text are taken before their text is read.
    if (!queryFlag && scope == kScopeMarked && st.searchText.empty()) {
      out.push_back(i);
      continue;
    }
    const bool inWorking = e.flags & kEntryInWorkingFile;
    // The text of a working-file record starts behind its head, while an offset into the saved
    // file points at the text itself.
    text.assign(std::min<std::size_t>(e.textLength, kMaxTextBytes), '\0');
    if ((e.flags & kEntryPlaceholder)) text.clear();
    else if (!text.empty() &&
             !(inWorking ? workReader : cardReader).ReadAt(e.offset + (inWorking ? kCardRecordHead : 0), text.data(), text.size()))
      return false;
    CutAtStampMark(text);
    const bool take = queryFlag ? CardMatchesQuery(text) != 0 : Contains(text, st.searchText);
    if (take) out.push_back(i);
  }
  return true;
}

}  // namespace

int CardsToNewCardfile(CardfileSet& set, OpenCardfileState& st, int queryFlag, int scope,
                       const std::vector<int>& selected) {
  if (!NoUntitledCardfile(set)) {
    ShowMessageFromTable(kMsgNeedNoUntitled);
    return 0;
  }
  CardFilePair pair;
  if (!OpenCardFilePair(st, pair)) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return 0;
  }
  std::vector<int> cards;
  if (!ChooseCards(st, pair, queryFlag, scope, selected, cards)) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return 0;
  }
  if (cards.empty()) {
    ShowMessageFromTable(kMsgNothingQualifies);
    return 0;
  }
  std::string names;
  if (!ReadFieldNamesFrom(st, pair.Pick(st.locator.flags), names)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return 0;
  }
  // The new cardfile's working file starts empty (a held one, kept for its unsaved changes, is
  // never emptied: NewCardBook refuses it).
  OpenCardfileState fresh;
  if (!NewCardBook(fresh, names)) {
    ShowMessageFromTable(kMsgWorkingFileOpen);
    return 0;
  }
  std::vector<CardIndexEntry> copies;
  copies.reserve(cards.size());
  for (int c : cards) copies.push_back(st.index[c]);
  DiskFile working(fresh.workingPath, DiskFile::Mode::ReadWrite);
  // Taken after NewCardBook has written the file's mark and any field names, so that cutting back
  // to it removes the copied records and nothing before them.
  const std::uint64_t batchStart = working ? working.Size() : 0;
  if (!working || !CopyCardRecords(pair, working, copies, true) || !AppendBatchCommit(working, batchStart)) {
    if (working) working.Truncate(batchStart);
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  working.Close();
  pair.working.Close();
  pair.card.Close();
  if (!CopyCardLayout(st, fresh)) {
    ShowMessageFromTable(kMsgOutOfMemory);
    return 0;
  }
  fresh.index = std::move(copies);
  InitCardFileHeader(fresh.header, 0, fresh.CardCount());
  fresh.sortDirection = st.sortDirection;
  fresh.SetIndexDefinition(st.IndexDefinition());
  fresh.hasCards = true;
  fresh.modified = true;
  fresh.currentCard = 0;
  // Entry 0 exists, since an empty choice has already returned.
  fresh.currentEntry = fresh.index[0];
  // The open state must reach the set before it is overwritten below. A set without records gets
  // its first one from it.
  if (!set.records.empty()) StoreCardfileState(st, set.records[set.current]);
  else if (AddCurrentCardfileToSet(set, st) < 0) return 0;
  const int n = AddCurrentCardfileToSet(set, fresh);
  if (n < 0) return 0;
  set.records[n].flags = kSetRecordLoaded | kSetRecordUntitled;
  set.current = n;
  st = std::move(fresh);
  ListCardfileForRecovery(st.path);
  return 1;
}

}  // namespace card
