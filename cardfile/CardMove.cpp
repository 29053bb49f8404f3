/*
 * Copies cards from one cardfile to another through a map from target fields to source fields.
 * PairFieldsByName makes such a map, EverySourceFieldPaired tells whether it leaves a source field
 * out, and BuildMovedCardText applies it to one card's text. CopyCardsIntoCardfile checks limits
 * and names first, then appends the records, commits them, and only after that removes cards from
 * the source. If appending or committing fails, the working file is cut back to its earlier size
 * and the saved index is restored.
 */
#include "cardfile/CardMove.h"

#include <algorithm>

#include "cardfile/CardCommit.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {
inline constexpr unsigned kMsgReadOnlyTransfer = RID_STRING(2710);
}  // namespace

std::vector<int> FieldLineOffsets(std::string_view text, int count) {
  std::vector<int> out;
  const int limit = std::min(count, 100);
  if (limit <= 0) return out;
  out.push_back(0);
  // The offset after a final LF equals the text's size and stands for an empty last line. "a\r\nb"
  // with a count of 5 gives {0, 3}.
  for (std::size_t i = 0; i < text.size() && static_cast<int>(out.size()) < limit; ++i)
    if (text[i] == '\n') out.push_back(static_cast<int>(i + 1));
  return out;
}

std::vector<int> PairFieldsByName(std::string_view sourceNames, int sourceCount, std::string_view targetNames,
                                  int targetCount) {
  std::vector<int> map(static_cast<std::size_t>(std::max(targetCount, 0)), -1);
  // Two target fields may get the same source number; BuildMovedCardText then copies that line to
  // both.
  for (int i = 0; i < targetCount; ++i) map[i] = FindFieldIndex(sourceNames, GetTextLine(targetNames, i), sourceCount);
  return map;
}

bool EverySourceFieldPaired(const std::vector<int>& map, int sourceCount) {
  for (int s = 0; s < sourceCount; ++s)
    if (std::find(map.begin(), map.end(), s) == map.end()) return false;
  return true;
}

std::string BuildMovedCardText(std::string_view text, int sourceCount, const std::vector<int>& map) {
  std::string out;
  const auto put = [&](std::string_view line) {
    // Counts the line and its CR LF. False ends the whole build, so no shorter line further on can
    // move up into another field's place.
    if (out.size() + line.size() + 2 > static_cast<std::size_t>(kMaxTextBytes)) return false;
    out.append(line);
    out += "\r\n";
    return true;
  };
  // An unpaired target field still gets an empty line, or the lines below would land in the wrong
  // fields. With map {1, -1} and two source fields, "A\r\nB\r\nnote" becomes "B\r\n\r\nA\r\nnote":
  // the unpaired "A" ends up in the free text.
  for (int s : map)
    if (!put(s >= 0 && s < sourceCount ? GetTextLine(text, s) : std::string_view())) return out;
  for (int s = 0; s < sourceCount; ++s) {
    if (std::find(map.begin(), map.end(), s) != map.end()) continue;
    const std::string_view line = GetTextLine(text, s);
    if (!line.empty() && !put(line)) return out;
  }
  // The free text after the field lines, as far as it fits.
  std::size_t rest = 0;
  for (int s = 0; s < sourceCount && rest < text.size(); ++s) {
    const std::size_t lf = text.find('\n', rest);
    rest = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  if (rest < text.size()) {
    std::string_view tail = text.substr(rest);
    // `put` never lets `out` grow past kMaxTextBytes, so this subtraction cannot wrap.
    const std::size_t room = static_cast<std::size_t>(kMaxTextBytes) - out.size();
    out.append(tail.substr(0, FitCharacters(tail, room)));
  }
  return out;
}

int CopyCardsIntoCardfile(OpenCardfileState& source, OpenCardfileState& target, const std::vector<int>& cards,
                          const std::vector<int>& map, bool move) {
  if (cards.empty()) return 0;
  // A read-only source may still be copied from; only a move changes it.
  if ((move && source.readOnly) || target.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyTransfer);
    return 0;
  }
  // A lone placeholder is not a card: three cards copied into such a target count as 3 against
  // kMaxCards, not 4.
  const bool targetPlaceholder = target.CardCount() == 1 && (target.index[0].flags & kEntryPlaceholder);
  const int targetCards = targetPlaceholder ? 0 : target.CardCount();
  if (targetCards + static_cast<int>(cards.size()) > kMaxCards) {
    ShowMessageFromTable(kMsgTooManyCards);
    return 0;
  }
  std::string sourceNames, targetNames;
  if (!ReadFieldNames(source, sourceNames) || !ReadFieldNames(target, targetNames)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return 0;
  }
  const int sourceCount = source.fieldCount;
  const bool takeNames = CountTextLines(targetNames) == 0;
  const std::string& names = takeNames ? sourceNames : targetNames;
  const int targetCount = CountTextLines(names);
  const FieldNumbers numbers = ParseIndexDefinition(names, target.IndexDefinition(), targetCount, false);

  CardFilePair from;
  if (!OpenCardFilePair(source, from)) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return 0;
  }
  DiskFile working(target.workingPath, DiskFile::Mode::ReadWrite);
  if (!working) {
    ShowMessageFromTable(kMsgWorkingFileOpen);
    return 0;
  }
  // Listed first, so that a kill part-way still offers both files' changes to the recovery.
  ListCardfileForRecovery(target.path);
  if (move) ListCardfileForRecovery(source.path);

  // Taken before the field names record is appended, so that cutting back to this size removes
  // that record too.
  const std::uint64_t batchStart = working.Size();
  const std::vector<CardIndexEntry> targetBefore = target.index;
  // A copy, put into the target only after the commit; until then `target.locator` names the old
  // record.
  FieldNamesLocator locator = target.locator;
  bool ok = !takeNames || AppendFieldNamesRecord(working, locator, sourceNames, true);
  std::vector<CardIndexEntry> added;
  added.reserve(cards.size());
  CardBody body;
  // The list is taken from its end, so the target's current card is finally the first listed one
  // that was copied.
  for (auto c = cards.rbegin(); ok && c != cards.rend(); ++c) {
    // Numbers out of range and placeholders are passed over without failing the batch.
    if (*c < 0 || *c >= source.CardCount()) continue;
    const CardIndexEntry& e = source.index[*c];
    if (e.flags & kEntryPlaceholder) continue;
    if (!ReadCardRecordFrom(source, from.Pick(e.flags & kEntryInWorkingFile ? kBlockInWorkingFile : 0), e, body)) {
      ShowMessageFromTable(kMsgCardFilesOpen);
      ok = false;
      break;
    }
    CardIndexEntry entry = e;
    // The in-working-file flag spoke of the source's files and must not carry over to the target.
    entry.flags = 0;
    if (!takeNames) {
      body.text = BuildMovedCardText(body.text, sourceCount, map);
      RebuildIndexLine(entry, body.text, numbers, numbers);
    }
    // Cleared only when a first real card is at hand, so the placeholder stays if all the cards
    // are skipped.
    if (added.empty() && targetPlaceholder) target.index.clear();
    const CardIdentity id = NewCardIdentity(target);
    entry.stamp = id.stamp;
    entry.serial = id.serial;
    ok = AppendCardRecord(working, entry, body, true) != 0;
    if (!ok) break;
    target.currentEntry = entry;
    target.currentCard = InsertCurrentEntrySorted(target);
    added.push_back(entry);
  }
  // One commit covers everything from `batchStart` on, so it has to follow the last record.
  if (ok && !added.empty()) ok = AppendBatchCommit(working, batchStart) != 0;
  // A batch with no cards ends here too, so a field names record is not kept on its own. The
  // insertions moved `currentCard`, hence the clamp to the restored index.
  if (!ok || added.empty()) {
    working.Truncate(batchStart);
    target.index = targetBefore;
    target.currentEntry = targetBefore[std::clamp(target.currentCard, 0, static_cast<int>(targetBefore.size()) - 1)];
    target.currentCard = std::clamp(target.currentCard, 0, static_cast<int>(targetBefore.size()) - 1);
    return 0;
  }
  working.Close();
  // Must run before `target.locator` is replaced below, since it marks the old names record. Done
  // after the commit, so a failed batch leaves that record in force.
  if (takeNames && (target.locator.flags & kBlockInWorkingFile)) {
    DiskFile w(target.workingPath, DiskFile::Mode::ReadWrite);
    if (w) SupersedeRecord(w, target.locator.offset);
  }
  target.locator = locator;
  target.fieldCount = targetCount;
  target.hasCards = true;
  target.modified = true;
  from.working.Close();
  from.card.Close();
  if (move) {
    // The target holds the cards live; only now may the source let them go.
    const std::vector<CardIndexEntry> before = source.index;
    const std::vector<int> removed = RemoveCards(source, cards);
    std::vector<CardIndexEntry> gone;
    gone.reserve(removed.size());
    for (int c : removed) gone.push_back(before[c]);
    if (!gone.empty()) RecordRemovedCards(source, gone);
    source.currentCard = std::clamp(source.currentCard, 0, source.CardCount() - 1);
    source.currentEntry = source.index[source.currentCard];
  }
  return static_cast<int>(added.size());
}

}  // namespace card
