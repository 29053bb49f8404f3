/*
 * Keeps one undo step per cardfile, in a static map keyed by path. The Record functions replace a
 * cardfile's step; UndoCardRecord picks the matching undo by the kind bits and clears the step
 * only when it worked. Undoing a removal or a field change first writes the old cards live into
 * the working file and changes the state in memory only after that succeeds. Text, typing and pane
 * steps are just recorded and named for the menu here; UndoCardRecord does not carry them out.
 */
#include "cardfile/CardUndo.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_set>

#include "cardfile/CardCommit.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardRecordCopy.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"

namespace card {
namespace {

// A map keeps its elements in place, so a record reference stays valid while other paths are
// added, until its own entry is erased.
std::map<std::string, CardUndoRecord>& Records() {
  static std::map<std::string, CardUndoRecord> records;
  return records;
}

// Paths are compared as the set compares them.
std::string KeyOf(const std::string& path) {
  // Equal paths may be spelled differently, which the map's own order cannot tell, so all keys are
  // walked and the stored spelling is returned. An empty path matches only an empty key.
  for (const auto& [key, record] : Records())
    if (key == path || (!key.empty() && !path.empty() && PathsEqual(key, path))) return key;
  return path;
}

std::int64_t KeyOfIdentity(CardIdentity id) {
  // Stamp above, serial in the low 16 bits: stamp 2 and serial 5 give 131077. The cast keeps the
  // serial from spilling into the stamp's bits.
  return static_cast<std::int64_t>(id.stamp) << 16 | static_cast<std::uint16_t>(id.serial);
}

// The step that was there is lost, whatever its kind: there is one level of undo.
CardUndoRecord& Fresh(const OpenCardfileState& st, std::uint32_t kind) {
  CardUndoRecord& r = UndoRecordFor(st.path);
  ClearUndoRecord(r);
  r.kind = kind;
  r.path = st.path;
  return r;
}

// Writes the cards live again in one batch: all of them become live together or none does.
// The entries point at their new records on success.
bool WriteCardsLive(OpenCardfileState& st, std::vector<CardIndexEntry>& entries, const std::string* names) {
  CardFilePair pair;
  if (!OpenCardFilePair(st, pair) || !pair.working) return false;
  // Everything added from here on forms the batch; a failure cuts the file back to this size.
  const std::uint64_t batchStart = pair.working.Size();
  // Copies and a local locator take the changes, so the caller's entries and st keep their old
  // values if a step fails.
  std::vector<CardIndexEntry> copies = entries;
  bool ok = CopyCardRecords(pair, pair.working, copies, true);
  FieldNamesLocator locator = st.locator;
  if (ok && names) ok = AppendFieldNamesRecord(pair.working, locator, *names, true) != 0;
  // The commit goes last: it covers the records from batchStart on, so they must all be written by
  // now.
  if (ok) ok = AppendBatchCommit(pair.working, batchStart) != 0;
  if (!ok) {
    pair.working.Truncate(batchStart);
    ShowMessageFromTable(kMsgWriteFailed);
    return false;
  }
  entries = std::move(copies);
  if (names) st.locator = locator;
  ListCardfileForRecovery(st.path);
  return true;
}

int UndoRemovedCards(OpenCardfileState& st, CardUndoRecord& r) {
  // After the last card was removed the index holds only the placeholder, which gives way to the
  // returning cards and does not count towards the limit.
  const bool onlyPlaceholder = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
  if ((onlyPlaceholder ? 0 : st.index.size()) + r.entries.size() > static_cast<std::size_t>(kMaxCards)) {
    ShowMessageFromTable(kMsgTooManyCards);
    return 0;
  }
  // A copy, so that after a failure the record is still whole and the undo can be tried again.
  std::vector<CardIndexEntry> saved = r.entries;
  if (!WriteCardsLive(st, saved, nullptr)) return 0;
  // Remembered by identity, because the merge shifts the positions.
  const CardIdentity current = IdentityOf(st.currentEntry);
  const bool placeholderOnly = st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
  if (placeholderOnly) st.index.clear();
  st.index.reserve(st.index.size() + saved.size());
  // One merge keeps the index sorted; equal lines go after the cards there now.
  std::vector<CardIndexEntry> merged;
  merged.reserve(st.index.size() + saved.size());
  const auto dir = st.sortDirection;
  // std::merge needs both ranges sorted by the comparison it is given. The stable sort keeps
  // returning cards with equal lines in their recorded order.
  std::stable_sort(saved.begin(), saved.end(), [dir](const CardIndexEntry& a, const CardIndexEntry& b) {
    return CompareCardNames(IndexLineOf(a), IndexLineOf(b), dir) < 0;
  });
  std::merge(st.index.begin(), st.index.end(), saved.begin(), saved.end(), std::back_inserter(merged),
             [dir](const CardIndexEntry& a, const CardIndexEntry& b) {
               return CompareCardNames(IndexLineOf(a), IndexLineOf(b), dir) < 0;
             });
  st.index = std::move(merged);
  st.hasCards = true;
  st.modified = true;
  // If the current entry was the placeholder it is gone now, and the first card becomes current.
  auto it = std::find_if(st.index.begin(), st.index.end(), [&](const CardIndexEntry& e) { return IdentityOf(e) == current; });
  st.currentCard = it != st.index.end() ? static_cast<int>(it - st.index.begin()) : 0;
  st.currentEntry = st.index[st.currentCard];
  // The returned cards are scattered through the merged index, so their positions are found again
  // by identity.
  std::unordered_set<std::int64_t> back;
  for (const auto& e : saved) back.insert(KeyOfIdentity(IdentityOf(e)));
  // Each card put back is announced as added, so that watchers of the count and the lists see it.
  for (int i = 0; i < st.CardCount(); ++i)
    if (back.count(KeyOfIdentity(IdentityOf(st.index[i])))) NotifyCardChanged(i, st.CardCount(), st.index[i], kNoticeCardAdded);
  return 1;
}

int UndoDuplicates(OpenCardfileState& st, const CardUndoRecord& r) {
  // The copies of the last card end the index: start + count may equal the card count.
  if (r.start < 0 || r.count <= 0 || r.start + r.count > st.CardCount()) return 0;
  // If another card now stands at the start, the positions no longer mean the copies, and nothing
  // is removed.
  if (IndexLineOf(st.index[r.start]) != r.indexLine) return 0;
  std::vector<int> cards;
  for (int i = 0; i < r.count; ++i) cards.push_back(r.start + i);
  const std::vector<int> removed = RemoveCards(st, cards);
  return removed.size() == cards.size() ? 1 : 0;
}

// Puts the index back in memory only. If the number of cards has changed since, the snapshot no
// longer fits and is refused.
int UndoIndexSnapshot(OpenCardfileState& st, const CardUndoRecord& r) {
  if (st.CardCount() != r.count || r.entries.size() != static_cast<std::size_t>(r.count)) return 0;
  st.index = r.entries;
  if (st.currentCard >= st.CardCount()) st.currentCard = st.CardCount() - 1;
  st.currentEntry = st.index[st.currentCard];
  st.modified = true;
  return 1;
}

int UndoFieldChange(OpenCardfileState& st, const CardUndoRecord& r) {
  if (st.CardCount() != r.count || r.entries.size() != static_cast<std::size_t>(r.count)) return 0;
  // The names before the change are read again from their record, then written live together
  // with every card as it was, so that a recovery gives the same cardfile as memory does.
  OpenCardfileState before = st;
  before.locator = r.locator;
  std::string names;
  if (!ReadFieldNames(before, names)) return 0;
  std::vector<CardIndexEntry> entries = r.entries;
  // If there was no names block before, no names are written, and the old locator is put back
  // below. Otherwise WriteCardsLive points st.locator at the new record.
  if (!WriteCardsLive(st, entries, (r.locator.flags & kBlockAbsent) ? nullptr : &names)) return 0;
  st.index = std::move(entries);
  if (r.locator.flags & kBlockAbsent) st.locator = r.locator;
  // The definition is restored only for kUndoFields; a change of field order leaves it as it is.
  if (r.kind & kUndoFields) st.SetIndexDefinition(r.definition);
  st.fieldCount = CountTextLines(names);
  if (st.currentCard >= st.CardCount()) st.currentCard = st.CardCount() - 1;
  st.currentEntry = st.index[st.currentCard];
  st.modified = true;
  NotifyCardChanged(0, st.CardCount(), st.currentEntry, 1);
  return 1;
}

}  // namespace

// Adds an empty record (kind 0) if the path has none, so callers need no null check.
CardUndoRecord& UndoRecordFor(const std::string& path) { return Records()[KeyOf(path)]; }

void ClearUndoRecord(CardUndoRecord& record) { record = CardUndoRecord{}; }

void ClearCurrentUndoRecord(const OpenCardfileState& st) { ClearUndoRecord(UndoRecordFor(st.path)); }
void ForgetUndoRecords() { Records().clear(); }
// Erases the entry itself, unlike ClearUndoRecord, so a reference obtained earlier is no longer
// valid.
void ForgetUndoRecordFor(const std::string& path) { Records().erase(KeyOf(path)); }

bool UndoBelongsTo(const CardUndoRecord& record, const OpenCardfileState& st) {
  if (record.kind == 0) return false;
  // A cardfile without a path matches only a record without one; PathsEqual is not asked about
  // empty paths.
  if (record.path.empty() || st.path.empty()) return record.path.empty() && st.path.empty();
  return PathsEqual(record.path, st.path);
}

void RecordRemovedCards(const OpenCardfileState& st, const std::vector<CardIndexEntry>& removed) {
  // Nothing was removed, so the earlier undo step stays.
  if (removed.empty()) return;
  CardUndoRecord& r = Fresh(st, kUndoRemoved);
  r.entries = removed;
  r.count = static_cast<int>(removed.size());
}

void RecordDuplicateUndo(const OpenCardfileState& st, const CardIndexEntry& entry, int first, int n) {
  CardUndoRecord& r = Fresh(st, kUndoDuplicates);
  // The line of the copied card lets UndoDuplicates check that the copies are still where they
  // were.
  r.indexLine = IndexLineOf(entry);
  r.start = first;
  r.count = n;
}

int RecordIndexUndo(const OpenCardfileState& st, std::uint32_t kind) {
  CardUndoRecord& r = Fresh(st, kind);
  r.entries = st.index;
  r.count = st.CardCount();
  return 1;
}

// Must run before the change: the locator kept here leads back to the old names, which
// UndoFieldChange reads again from their record.
int RecordFieldUndo(const OpenCardfileState& st, std::uint32_t kind) {
  CardUndoRecord& r = Fresh(st, kind);
  r.entries = st.index;
  r.count = st.CardCount();
  r.locator = st.locator;
  r.definition = st.IndexDefinition();
  return 1;
}

void RecordTextUndo(const OpenCardfileState& st, std::uint32_t kind, const std::string& before, const std::string& after) {
  CardUndoRecord& r = Fresh(st, kind);
  r.textBefore = before;
  r.textAfter = after;
}

void RecordTypingUndo(const OpenCardfileState& st, void* edit) { Fresh(st, kUndoTyping).edit = edit; }

void DropTextUndo(const OpenCardfileState& st) {
  CardUndoRecord& r = UndoRecordFor(st.path);
  // Only the three text kinds are dropped; a recorded card removal, for example, stays available.
  if (r.kind & (kUndoTextDelete | kUndoTextCut | kUndoTextPaste)) ClearUndoRecord(r);
}

int UndoCardRecord(OpenCardfileState& st) {
  CardUndoRecord& r = UndoRecordFor(st.path);
  if (!UndoBelongsTo(r, st)) return 0;
  // Kinds without a branch below leave this 0, as does an undo that was refused; in both cases the
  // record is kept.
  int done = 0;
  if (r.kind & kUndoRemoved) done = UndoRemovedCards(st, r);
  else if (r.kind & kUndoDuplicates) done = UndoDuplicates(st, r);
  else if (r.kind & kUndoMarks) done = UndoIndexSnapshot(st, r);
  else if (r.kind & (kUndoFields | kUndoFieldOrder)) done = UndoFieldChange(st, r);
  if (done) ClearUndoRecord(r);
  return done;
}

// Returns the string number of the menu text, or 0 when there is nothing to name. The first match
// wins. The typing and cut tests do not ask whether the record belongs to st, while the other
// tests above the switch do.
unsigned UndoMenuTextId(const OpenCardfileState& st, bool typingCanUndo) {
  const CardUndoRecord& r = UndoRecordFor(st.path);
  const bool mine = UndoBelongsTo(r, st);
  if (mine && (r.kind & kUndoTextPaste)) return 1644;
  if ((r.kind & kUndoTyping) && typingCanUndo) return 1623;
  if (r.kind & kUndoTextCut) return 1660;
  if (mine && (r.kind & (kUndoRemoved | kUndoTextDelete))) return 1624;
  if (mine && (r.kind & kUndoDuplicates)) return 1625;
  if (mine && (r.kind & kUndoFields)) return 1628;
  if (mine && (r.kind & kUndoFieldOrder)) return 1626;
  if (mine && (r.kind & kUndoMarks)) return 1629;
  // The mask leaves only the pane bits. Cut, paste and drop share one text.
  switch (r.kind & kUndoPaneKinds) {
    case kUndoPaneCut: case kUndoPanePaste: case kUndoPaneDrop: return 1645;
    case kUndoPaneBlankRows: return 1642;
    case kUndoPaneDelete: return 1643;
    default: return 0;
  }
}

std::uint32_t PaneUndoKind(int command) {
  switch (command) {
    case 2102: return kUndoPaneCut;
    case 2104: return kUndoPanePaste;
    case 2105: return kUndoPaneBlankRows;
    case 2108: return kUndoPaneDelete;
    case 4206: return kUndoPaneDrop;
    default: return 0;
  }
}

void RecordPaneUndo(const OpenCardfileState& st, int command) {
  const std::uint32_t kind = PaneUndoKind(command);
  // A command that is no pane change leaves the recorded step alone.
  if (!kind) return;
  CardUndoRecord& r = CurrentUndoRecord(st);
  ClearUndoRecord(r);
  r.kind = kind;
  r.path = st.path;
}

}  // namespace card
