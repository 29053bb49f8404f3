/*
 * Merges the cards of a second card file into an open one, in three stages. ReadAppendSource loads
 * the incoming index and field names, PlanAppendFields turns the user's pairing into a combined
 * field list, and AppendCardsFrom rewrites the cards to that list. The last stage prepares and
 * checks every text in memory, then writes one batch to the working file and commits it. A failed
 * write before the commit cuts the file back to its earlier size, and the target's index and field
 * names are replaced only after the commit.
 */
#include "cardfile/CardAppend.h"

#include <algorithm>
#include <unordered_map>

#include "cardfile/CardFieldNames.h"
#include "cardfile/CardFieldPairs.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/OlderCardFiles.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/ResourceIds.h"

namespace card {
namespace {

inline constexpr unsigned kMsgAppendToItself = RID_STRING(24140);
inline constexpr unsigned kMsgAppendedCardTooLong = RID_STRING(24141);  // %1: the card's index line
inline constexpr unsigned kMsgAppendCount = RID_STRING(24142);
inline constexpr unsigned kMsgNoRoomForFieldLines = RID_STRING(24131);  // %1: the card's index line
inline constexpr unsigned kStrAppending = RID_STRING(24147);

// Joins stamp and serial into one map key that finds a card's body again after sorting. The serial
// goes through uint16_t so that a negative value cannot spread its sign bits over the stamp.
std::int64_t Key(const CardIndexEntry& e) {
  return (static_cast<std::int64_t>(e.stamp) << 16) | static_cast<std::uint16_t>(e.serial);
}

// Where line n of the text starts (the text's end when it has fewer lines).
std::size_t LineStartOf(std::string_view text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n && at < text.size(); ++i) {
    const std::size_t lf = text.find('\n', at);
    at = lf == std::string_view::npos ? text.size() : lf + 1;
  }
  return at;
}

// A cardfile whose single entry is a placeholder counts as empty: the entry takes no room in the
// card limit and is not carried into the new index.
bool Placeholder(const OpenCardfileState& st) {
  return st.CardCount() == 1 && (st.index[0].flags & kEntryPlaceholder);
}

}  // namespace

int ReadAppendSource(const OpenCardfileState& target, const std::string& path, AppendSource& out) {
  if (!target.path.empty() && IsCurrentCardfilePath(target, path)) {
    ShowMessageFromTable(kMsgAppendToItself);
    return 0;
  }
  out = AppendSource{};
  out.path = path;
  DiskFile file(path, DiskFile::Mode::Read);
  if (!file) return 0;  // the file box showed it; it went away since
  CardFileImage image;
  switch (ReadCardFileImage(file, image)) {
    case ReadResult::Ok: break;
    case ReadResult::NotCardFile: ShowMessageFromTable(kMsgNotCardFile); return 0;
    case ReadResult::Damaged:
    case ReadResult::ReadFailed: ShowMessageFromTable(kMsgCardFileDamaged, path); return 0;
    case ReadResult::OlderVersion: {
      // The first handle is closed before the path is reopened for writing. That second open only
      // tests for write access; an older file that cannot be written is refused before conversion
      // is tried.
      file.Close();
      DiskFile writable(path, DiskFile::Mode::ReadWrite);
      const bool readOnly = !writable;
      writable.Close();
      // The order matters: conversion fills out.path, which is then opened and read as the image
      // for the rest of the function.
      if (readOnly || !ConvertOlderCardFile(path, out.path) || !file.Open(out.path, DiskFile::Mode::Read) ||
          ReadCardFileImage(file, image) != ReadResult::Ok) {
        ShowMessageFromTable(kMsgConvertFailed);
        return 0;
      }
      break;
    }
  }
  InitCardFileState(out.st);
  out.st.path = out.path;
  out.st.header = image.header;
  out.st.locator = image.locator;
  out.st.index = std::move(image.index);
  out.st.readOnly = true;
  const int incoming = out.st.CardCount();
  const int existing = Placeholder(target) ? 0 : target.CardCount();
  if (incoming == 0 || existing + incoming > kMaxCards) {
    ShowMessageFromTable(kMsgAppendCount);
    return 0;
  }
  if (!ReadSavedFieldNames(file, out.names)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return 0;
  }
  out.fieldCount = CountTextLines(out.names);
  return 1;
}

// Example: target fields A, B and incoming X, Y, Z with map {1, -1} pair A with Y. X and Z are
// left over, so `unpaired` is {0, 2}, the names become A, B, X, Z and fieldCount is 4.
AppendPlanResult PlanAppendFields(std::string_view targetNames, int targetCount, std::string_view sourceNames,
                                  int sourceCount, const std::vector<int>& map, AppendFieldPlan& out) {
  out = AppendFieldPlan{};
  out.targetCount = targetCount;
  out.map.assign(static_cast<std::size_t>(std::max(targetCount, 0)), -1);
  std::vector<bool> used(static_cast<std::size_t>(std::max(sourceCount, 0)), false);
  bool anyPaired = false;
  for (int t = 0; t < targetCount && t < static_cast<int>(map.size()); ++t) {
    const int s = map[t];
    // An incoming field can fill only one target field; the first pairing wins and later ones stay
    // at -1. Entries out of range are ignored in the same way.
    if (s < 0 || s >= sourceCount || used[s]) continue;
    out.map[t] = s;
    used[s] = true;
    anyPaired = true;
  }
  if (targetCount > 0 && !anyPaired) return AppendPlanResult::NothingPaired;
  for (int s = 0; s < sourceCount; ++s)
    if (!used[s]) out.unpaired.push_back(s);
  if (targetCount + static_cast<int>(out.unpaired.size()) > kMaxFieldCount) return AppendPlanResult::TooManyFields;
  for (int t = 0; t < targetCount; ++t) {
    out.names.append(GetTextLine(targetNames, t));
    out.names += "\r\n";
  }
  for (int s : out.unpaired) {
    out.names.append(GetTextLine(sourceNames, s));
    out.names += "\r\n";
  }
  if (out.names.size() > static_cast<std::size_t>(kMaxTextBytes)) return AppendPlanResult::NamesTooLong;
  out.fieldCount = targetCount + static_cast<int>(out.unpaired.size());
  return AppendPlanResult::Ok;
}

// With map {1, -1} and unpaired {0, 2}, the lines x, y, z come out as y, an empty line, x, z,
// followed by the rest of the text. The empty line holds the place of the unpaired target field,
// so line numbers keep matching plan.names.
std::string AppendedCardText(std::string_view text, int sourceCount, const AppendFieldPlan& plan) {
  std::string out;
  for (int s : plan.map) {
    if (s >= 0) out.append(GetTextLine(text, s));
    out += "\r\n";
  }
  for (int s : plan.unpaired) {
    out.append(GetTextLine(text, s));
    out += "\r\n";
  }
  out.append(text.substr(LineStartOf(text, sourceCount)));
  return out;
}

std::string WithEmptyFieldLines(std::string_view text, int fieldCount, int added) {
  if (added <= 0) return std::string(text);
  std::string out;
  for (int t = 0; t < fieldCount; ++t) {
    out.append(GetTextLine(text, t));
    out += "\r\n";
  }
  for (int i = 0; i < added; ++i) out += "\r\n";
  // When the text has no more than `fieldCount` lines, LineStartOf returns its end and nothing
  // follows the added lines.
  out.append(text.substr(LineStartOf(text, fieldCount)));
  return out;
}

int AppendCardsFrom(OpenCardfileState& target, const AppendSource& source, const AppendFieldPlan& plan,
                    int duplicateMode) {
  if (target.readOnly) {
    ShowMessageFromTable(kMsgReadOnlyCardfile);
    return -1;
  }
  // The number of new fields. It decides whether existing cards must be rewritten: at zero their
  // text already fits the list and their records stay where they are.
  const int added = plan.fieldCount - plan.targetCount;
  if (!CheckDiskSpace(target, added > 0 ? 2 : 1)) return -1;
  CardFilePair pair;
  if (!OpenCardFilePair(target, pair) || !pair.working) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return -1;
  }
  DiskFile incoming(source.path, DiskFile::Mode::Read);
  if (!incoming) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return -1;
  }
  ReportProgress(kStrAppending, 0);
  // Taken before target.index is replaced, since the steps below still need to know whether the
  // old index held real cards.
  const bool placeholder = Placeholder(target);
  const std::string definition = target.IndexDefinition().empty() ? BuildIndexDefinition(plan.names)
                                                                  : target.IndexDefinition();
  const FieldNumbers primary = ParseIndexDefinition(plan.names, definition, plan.fieldCount, false);
  const FieldNumbers fallback = ParseIndexDefinition(plan.names, definition, plan.fieldCount, true);

  // Every new text is made and checked before anything is written.
  std::unordered_map<std::int64_t, CardBody> bodies;
  std::vector<CardIndexEntry> index;
  index.reserve(target.index.size() + source.st.index.size());
  const int total = target.CardCount() + source.st.CardCount();
  int done = 0;
  CardBody body;
  if (!placeholder) {
    for (const CardIndexEntry& e : target.index) {
      if (added > 0) {
        if (!ReadCardRecordFrom(target, pair.Pick(e.flags & kEntryInWorkingFile ? kBlockInWorkingFile : 0), e, body)) {
          ShowMessageFromTable(kMsgCardFilesOpen);
          return -1;
        }
        body.text = WithEmptyFieldLines(body.text, plan.targetCount, added);
        if (body.text.size() > static_cast<std::size_t>(kMaxTextBytes)) {
          ShowMessageFromTable(kMsgNoRoomForFieldLines, std::string(IndexLineOf(e)));
          return -1;
        }
        bodies.emplace(Key(e), body);
      }
      index.push_back(e);
      if (++done % 20 == 0) ReportProgress(0, done * 50 / total);
    }
  }
  // Incoming cards get new identities because their own stamps and serials come from another file.
  // If two cards shared a key, emplace would keep the first body and both entries would be written
  // with it.
  const std::vector<CardIdentity> identities = NewCardIdentities(target, source.st.CardCount());
  std::size_t next = 0;
  for (const CardIndexEntry& in : source.st.index) {
    if (!ReadCardRecordFrom(source.st, incoming, in, body)) {
      ShowMessageFromTable(kMsgCardFileDamaged, source.path);
      return -1;
    }
    CardIndexEntry e = in;
    body.text = AppendedCardText(body.text, source.fieldCount, plan);
    if (body.text.size() > static_cast<std::size_t>(kMaxTextBytes)) {
      ShowMessageFromTable(kMsgAppendedCardTooLong, std::string(IndexLineOf(in)));
      return -1;
    }
    const CardIdentity id = identities[next++];
    e.stamp = id.stamp;
    e.serial = id.serial;
    // Other source flags describe storage in the source file and are dropped; kEntryAppended tells
    // the two sides apart until the write loop.
    e.flags = static_cast<std::uint8_t>(kEntryAppended | (in.flags & kEntryMarked));
    // The line is rebuilt from the rewritten text with the target's index definition, and must be
    // ready before the sort and the duplicate check.
    RebuildIndexLine(e, body.text, primary, fallback);
    bodies.emplace(Key(e), body);
    index.push_back(e);
    if (++done % 20 == 0) ReportProgress(0, done * 50 / total);
  }

  SortCardIndex(index, target.sortDirection);
  RemoveAppendedDuplicates(index, duplicateMode);
  // The cards that survived the duplicate check. Bodies of dropped cards stay in `bodies` but are
  // not written, because the write loop walks `index`.
  std::unordered_map<std::int64_t, bool> kept;
  kept.reserve(index.size());
  for (const auto& e : index) kept.emplace(Key(e), true);

  // Where the batch begins. Cutting back to this size removes everything appended since, which is
  // enough because older records are not touched until after the commit.
  const std::uint64_t batchStart = pair.working.Size();
  auto undo = [&] {
    pair.working.Truncate(batchStart);
    return -1;
  };
  ListCardfileForRecovery(target.path);
  CardRecordPacker packer(pair.working, true);
  int appended = 0;
  done = 0;
  for (CardIndexEntry& e : index) {
    // Read before the flags are reset below, which clears the bit it tests.
    const bool fromSource = e.flags & kEntryAppended;
    auto b = bodies.find(Key(e));
    if (b != bodies.end()) {
      if (fromSource) e.flags = static_cast<std::uint8_t>(e.flags & kEntryMarked);
      if (!packer.Pack(e, b->second)) return undo();
    }
    if (fromSource) {
      e.flags &= static_cast<std::uint8_t>(~kEntryAppended);
      ++appended;
    }
    // Preparing the cards took the first 50 percent and writing takes the rest: 100 of 400 cards
    // written shows 50 + 12 = 62.
    if (++done % 20 == 0) ReportProgress(0, 50 + done * 50 / static_cast<int>(index.size()));
  }
  if (!packer.Flush()) return undo();
  // Existing cards that lost to an appended duplicate leave removal records in the same batch.
  if (!placeholder)
    for (const CardIndexEntry& e : target.index)
      if (!kept.count(Key(e)) && !AppendCardTombstone(pair.working, e, true)) return undo();
  // A working copy, so that a failure leaves target.locator pointing at the field names still in
  // force.
  FieldNamesLocator locator = target.locator;
  const bool namesChanged = added > 0 || plan.targetCount == 0;
  if (namesChanged && !AppendFieldNamesRecord(pair.working, locator, plan.names, true)) return undo();
  if (!AppendBatchCommit(pair.working, batchStart)) return undo();
  ReportProgress(0, 100);

  // The batch is live: the records it replaces are superseded.
  for (const CardIndexEntry& e : target.index)
    if (!(e.flags & kEntryPlaceholder) && (e.flags & kEntryInWorkingFile) &&
        (added > 0 || !kept.count(Key(e))))
      SupersedeRecord(pair.working, e.offset);
  if (namesChanged && (target.locator.flags & kBlockInWorkingFile))
    SupersedeRecord(pair.working, target.locator.offset);
  target.index = std::move(index);
  if (namesChanged) {
    target.locator = locator;
    target.fieldCount = plan.fieldCount;
    if (target.IndexDefinition().empty()) target.SetIndexDefinition(definition);
  }
  target.currentCard = 0;
  // Needs at least one card in the merged index; ReadAppendSource refuses a source without cards.
  target.currentEntry = target.index[0];
  target.hasCards = true;
  target.modified = true;
  // Counted in the write loop, so incoming cards dropped as duplicates are not included and the
  // result can be 0.
  return appended;
}

}  // namespace card
