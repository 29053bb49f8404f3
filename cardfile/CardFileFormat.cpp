#include "cardfile/CardFileFormat.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "cardfile/CardIndex.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/OlderCardFiles.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/Paths.h"

namespace card {

CardFileVersion CheckCardFileTag(const char* tag, std::size_t length) {
  std::string_view t(tag, length);
  auto is = [&](unsigned id) {
    std::string known = CardString(id);
    return !known.empty() && CompareTextNoCase(known, t, 6) == 0;
  };
  if (is(kStrCardFileTag) || is(kStrCardFileTagAlt)) return CardFileVersion::Current;
  if (is(kStrCardFileTagV2)) return CardFileVersion::V2;
  if (is(kStrCardFileTagV1)) return CardFileVersion::V1;
  return CardFileVersion::None;
}

ReadResult ReadCardFileImage(const DiskFile& file, CardFileImage& out) {
  const std::uint64_t size = file.Size();
  if (size < sizeof(CardFileHeader)) return size == 0 ? ReadResult::NotCardFile : ReadResult::Damaged;
  if (!file.ReadAt(0, &out.header, sizeof out.header)) return ReadResult::ReadFailed;
  switch (CheckCardFileTag(out.header.tag, 8)) {
    case CardFileVersion::None: return ReadResult::NotCardFile;
    case CardFileVersion::V1:
    case CardFileVersion::V2: return ReadResult::OlderVersion;
    case CardFileVersion::Current: break;
  }
  const std::uint32_t n = out.header.cardCount, m = out.header.reservedCount;
  if (n > kMaxCards || m > kMaxReservedEntries) return ReadResult::Damaged;
  const std::uint32_t namesAt = FieldNamesOffset(n, m);
  if (size < namesAt) return ReadResult::Damaged;
  if (!file.ReadAt(kLocatorOffset, &out.locator, sizeof out.locator) ||
      !file.ReadAt(kLayoutBlockOffset, &out.layout, sizeof out.layout))
    return ReadResult::ReadFailed;
  out.index.resize(n);
  if (n && !file.ReadAt(kIndexOffset, out.index.data(), 64u * n)) return ReadResult::ReadFailed;
  out.indexDefinition.fill('\0');
  if (!file.ReadAt(kIndexOffset + 64u * n, out.indexDefinition.data(), kIndexDefinitionBytes)) return ReadResult::ReadFailed;
  out.indexDefinition[kIndexDefinitionBytes] = '\0';
  std::memset(out.reserved.data(), 0, sizeof(ReservedEntry) * out.reserved.size());
  if (m && !file.ReadAt(kIndexOffset + 64u * n + kIndexDefinitionBytes, out.reserved.data(), 44u * m))
    return ReadResult::ReadFailed;

  // A saved file points only into itself.
  out.locator.flags &= kBlockAbsent;
  if (!(out.locator.flags & kBlockAbsent)) {
    std::uint16_t length = 0;
    if (!Fits(out.locator.offset, 2, size) || !file.ReadAt(out.locator.offset, &length, 2)) return ReadResult::Damaged;
    if (length > kMaxTextBytes || !Fits(out.locator.offset + 2ull, length, size)) return ReadResult::Damaged;
  }
  out.layout.flags &= kBlockAbsent;
  if (!(out.layout.flags & kBlockAbsent)) {
    if (out.layout.length > kMaxLayoutItemBytes || !Fits(out.layout.offset, out.layout.length, size))
      return ReadResult::Damaged;
  }
  for (auto& e : out.index) {
    if (e.textLength > kMaxTextBytes || e.noteLength > kMaxNoteBytes || e.itemCount > kMaxItemWords)
      return ReadResult::Damaged;
    if (e.offset < namesAt || !Fits(e.offset, BodyBytes(e), size)) return ReadResult::Damaged;
    e.flags &= kEntryMarked;
    e.line[kIndexLineBytes] = '\0';
    // A line cut inside a character by another writer is cut back to whole characters.
    std::string_view line(e.line);
    std::size_t fit = FitCharacters(line, kIndexLineBytes);
    std::memset(e.line + fit, 0, sizeof e.line - fit);
  }
  AssignCardSerials(out.index);
  return ReadResult::Ok;
}

namespace {

// Installs a read image as the open cardfile.
void InstallImage(OpenCardfileState& st, CardFileImage&& image) {
  st.header = image.header;
  st.locator = image.locator;
  st.layout = image.layout;
  st.index = std::move(image.index);
  if (st.index.empty()) {
    st.index.resize(1);
    InitCardIndexEntry(st.index[0], 0xFFFFFFFFu, kEntryPlaceholder);
  }
  st.indexDefinition = image.indexDefinition;
  st.reserved = image.reserved;
  SetSortDirection(st, (st.header.flags & kSortDescending) ? kSortDescending : kSortAscending);
  // A file written in another order (an older comparison of names) is filed in memory in the one
  // the index is searched with; the file stays as it is until the user saves.
  const auto before = [dir = st.sortDirection](const CardIndexEntry& a, const CardIndexEntry& b) {
    return CompareCardNames(IndexLineOf(a), IndexLineOf(b), dir) < 0;
  };
  if (!std::is_sorted(st.index.begin(), st.index.end(), before)) std::stable_sort(st.index.begin(), st.index.end(), before);
  st.currentCard = 0;
  st.currentEntry = st.index[0];
  st.firstVisibleRow = st.firstListRow = 0;
}

// Whether the folder lets us create the working file; an existing one is left untouched.
bool WorkingFileWritable(const std::string& cardfilePath) {
  std::string working = WorkingFilePath(cardfilePath);
  if (FileExists(working)) return DiskFile(working, DiskFile::Mode::ReadWrite).IsOpen();
  DiskFile probe(working, DiskFile::Mode::CreateAlways);
  if (!probe) return false;
  probe.Close();
  RemoveFile(working);
  return true;
}

}  // namespace

int CardFileOpen(OpenCardfileState& st, const std::string& path, bool keep) {
  st.findMode = 1;
  // Saves that were killed half-way left their temporary files beside the card file.
  sys::RemoveStaleTemporaries(path);
  bool readOnly = false;
  DiskFile file(path, DiskFile::Mode::ReadWrite);
  if (!file) {
    if (!file.Open(path, DiskFile::Mode::Read)) {
      TellOfConversionBackup(path);
      return 0;
    }
    readOnly = true;
  }
  const bool samePath = IsCurrentCardfilePath(st, path);
  if (!readOnly && !samePath && !keep && !WorkingFileWritable(path)) readOnly = true;

  CardFileImage image;
  std::string openedPath = path;
  switch (ReadCardFileImage(file, image)) {
    case ReadResult::Ok: break;
    case ReadResult::NotCardFile: ShowMessageFromTable(kMsgNotCardFile); return 0;
    case ReadResult::Damaged:
    case ReadResult::ReadFailed: ShowMessageFromTable(kMsgCardFileDamaged, path); return 0;
    case ReadResult::OlderVersion: {
      CardFileHeader old{};
      file.ReadAt(0, &old, sizeof old);
      if (CheckCardFileTag(old.tag, 8) == CardFileVersion::V1 && readOnly) {
        ShowMessageFromTable(kMsgConvertFailed);
        return 0;
      }
      file.Close();
      std::string converted;
      if (!ConvertOlderCardFile(path, converted)) {
        ShowMessageFromTable(kMsgConvertFailed);
        return 0;
      }
      if (!file.Open(converted, DiskFile::Mode::ReadWrite) || ReadCardFileImage(file, image) != ReadResult::Ok) {
        ShowMessageFromTable(kMsgConvertFailed);
        return 0;
      }
      openedPath = converted;
      readOnly = false;
      break;
    }
  }
  file.Close();

  OpenCardfileState next = st;
  next.readOnly = readOnly;
  next.path = openedPath;
  InstallImage(next, std::move(image));
  next.modified = false;
  next.workingPath = WorkingFilePath(openedPath);
  if (!keep && !readOnly) {
    // Unsaved changes of an earlier run are offered back before anything empties them; taken
    // back, they stay listed for recovery until the cardfile is saved.
    const RecoveryOffer offer = OfferWorkingFileRecovery(next);
    if (offer == RecoveryOffer::Merged) {
      ListCardfileForRecovery(openedPath);
    } else if (offer == RecoveryOffer::KeptUntouched) {
      // Its changes could not be copied aside, so the working file is left exactly as it is
      // (and stays listed for recovery); the cardfile opens read-only until that can be done.
      next.readOnly = true;
      HoldWorkingFile(next.workingPath);
      ShowMessageFromTable(kMsgOpenedReadOnlyToKeepChanges, next.workingPath);
    } else {
      DiskFile working(next.workingPath, DiskFile::Mode::OpenAlways);
      if (!StartWorkingFile(working, openedPath)) {
        ShowMessageFromTable(kMsgCannotCreate);
        next.readOnly = true;
      }
      RemoveRecoveryPath(openedPath);
    }
  }
  next.fieldCount = CountFieldNamesIn(next, nullptr);
  next.hasCards = true;
  st = std::move(next);
  // An undo kept from before names records of the files as they were then: a card file saved
  // or replaced since, a working file emptied since. Opened afresh, the cardfile has none.
  if (!keep) {
    ForgetUndoRecordFor(openedPath);
    if (openedPath != path) ForgetUndoRecordFor(path);
  }
  return 1;
}

int ReloadCardFile(OpenCardfileState& st) { return CardFileOpen(st, st.path, false); }

void PlanCardBodies(CardFileContent& c, std::uint64_t start, int fieldCount, bool withItems) {
  c.locator = {static_cast<std::uint32_t>(start), 0};
  c.layout.offset = static_cast<std::uint32_t>(start + 2 + c.names.size());
  c.layout.flags &= ~(kBlockAbsent | kBlockInWorkingFile);
  c.layout.length = static_cast<std::uint32_t>(c.layoutItem.size());
  std::uint64_t pos = c.layout.offset + c.layout.length;
  c.source = c.index;
  c.blankText.clear();
  c.blankCard = false;
  if (c.index.size() == 1 && (c.index[0].flags & kEntryPlaceholder)) {
    // The untouched placeholder is saved as one blank card.
    c.blankText = EmptyCardText(fieldCount);
    c.blankText.resize(FitCharacters(c.blankText, kMaxTextBytes));
    c.blankCard = true;
    InitCardIndexEntry(c.index[0], static_cast<std::uint32_t>(pos), 0);
    c.index[0].textLength = static_cast<std::uint16_t>(c.blankText.size());
    return;
  }
  for (auto& e : c.index) {
    if (e.flags & kEntryPlaceholder) {
      e.textLength = e.noteLength = 0;
      e.itemCount = 0;
    }
    if (!withItems) e.itemCount = 0;
    e.offset = static_cast<std::uint32_t>(pos);
    e.flags &= kEntryMarked;
    pos += BodyBytes(e);
  }
}

int PlanCardFile(const OpenCardfileState& st, const CardFilePair& pair, std::uint64_t start, bool withItems,
                 CardFileContent& out) {
  out.header = st.header;
  out.layout = st.layout;
  out.index = st.index;
  out.names.clear();
  if (!(st.locator.flags & kBlockAbsent) && !ReadFieldNamesFrom(st, pair.Pick(st.locator.flags), out.names)) return 0;
  if (!ReadCardLayoutItem(st, &pair.Pick(st.layout.flags), st.layout, out.layoutItem)) return 0;
  PlanCardBodies(out, start, st.fieldCount, withItems);
  return 1;
}

int WriteCardFileFixedPart(BufferedOut& out, CardFileContent& c, const char* indexDefinition,
                           const ReservedEntry* reserved) {
  CardFileHeader& header = c.header;
  std::string tag = CardString(kStrCardFileTag);
  if (tag.empty()) return 0;
  header.saved = CurrentTimeValue();
  std::memset(header.tag, 0, sizeof header.tag);
  std::memcpy(header.tag, tag.data(), std::min<std::size_t>(tag.size(), 7));
  header.cardCount = static_cast<std::uint16_t>(c.index.size());
  if (!reserved) header.reservedCount = 0;
  const std::uint32_t m = header.reservedCount;
  std::vector<char> fixed(FieldNamesOffset(static_cast<std::uint32_t>(c.index.size()), m), '\0');
  char* p = fixed.data();
  std::memcpy(p, &header, sizeof header);
  std::memcpy(p + kLocatorOffset, &c.locator, sizeof c.locator);
  std::memcpy(p + kLayoutBlockOffset, &c.layout, sizeof c.layout);
  // Saved entries carry no serial: it is dealt out again whenever the file is read.
  auto* entries = reinterpret_cast<CardIndexEntry*>(p + kIndexOffset);
  std::memcpy(static_cast<void*>(entries), c.index.data(), 64 * c.index.size());
  for (std::size_t i = 0; i < c.index.size(); ++i) entries[i].serial = 0;
  const std::size_t defAt = kIndexOffset + 64 * c.index.size();
  std::memcpy(p + defAt, indexDefinition, strnlen(indexDefinition, kIndexDefinitionBytes));
  if (m) std::memcpy(p + defAt + kIndexDefinitionBytes, reserved, 44u * m);
  return out.Put(fixed.data(), fixed.size()) ? 1 : 0;
}

int WriteCardBodies(const BodySource& from, BufferedOut& out, const CardFileContent& c) {
  auto length = static_cast<std::uint16_t>(c.names.size());
  if (!out.Put(&length, 2) || !out.Put(c.names.data(), c.names.size()) ||
      !out.Put(c.layoutItem.data(), c.layoutItem.size()))
    return 0;
  if (c.blankCard)
    return out.Put(c.blankText.data(), c.blankText.size()) && out.Flush() ? 1 : 0;
  static const DiskFile kNoFile;
  ReadAhead cardReader(from.card ? *from.card : kNoFile);
  ReadAhead workReader(from.working ? *from.working : kNoFile);
  std::vector<char> body(kMaxBodyBytes);
  const int count = static_cast<int>(c.index.size());
  ReportProgress(kStrWritingCards, 0);
  for (int i = 0; i < count; ++i) {
    const CardIndexEntry& src = c.source[i];
    const std::size_t stored = (src.flags & kEntryPlaceholder) ? 0 : BodyBytes(src);
    const std::size_t wanted = BodyBytes(c.index[i]);
    if (stored > body.size() || wanted > stored) return 0;
    if (stored) {
      bool inWorking = src.flags & kEntryInWorkingFile;
      std::uint64_t at = src.offset + (inWorking ? kCardRecordHead : 0);
      if (!(inWorking ? workReader : cardReader).ReadAt(at, body.data(), stored)) return 0;
    }
    if (!out.Put(body.data(), wanted)) return 0;
    if (i % 20 == 0) ReportProgress(0, i * 100 / count);
  }
  ReportProgress(0, 100);
  return out.Flush() ? 1 : 0;
}

namespace {
std::function<void()> g_afterReplaceForTest;
}  // namespace

void SetAfterCardFileReplaceForTest(std::function<void()> hook) { g_afterReplaceForTest = std::move(hook); }

int CardFileSave(OpenCardfileState& st, const std::string& path) {
  st.findMode = 1;
  const bool samePath = IsCurrentCardfilePath(st, path);
  sys::AtomicWriter writer(path);
  if (!writer.IsOpen()) {
    ShowMessageFromTable(kMsgCannotCreate);
    return 0;
  }
  CardFilePair pair;
  if (!OpenCardFilePair(st, pair)) {
    ShowMessageFromTable(kMsgCannotCreate);
    return 0;
  }
  if (!EnoughDiskSpace(DirectoryOfPath(path), EstimateCardfileSize(st))) {
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  // Everything is written from copies; the open state changes only once the file is in place.
  CardFileContent c;
  const auto n = static_cast<std::uint32_t>(st.index.size());
  BufferedOut out(writer);
  if (!PlanCardFile(st, pair, FieldNamesOffset(n, st.header.reservedCount), true, c) ||
      !WriteCardFileFixedPart(out, c, st.indexDefinition.data(), st.reserved.data()) ||
      !WriteCardBodies({pair.card.IsOpen() ? &pair.card : nullptr, pair.working.IsOpen() ? &pair.working : nullptr},
                       out, c) ||
      !writer.Commit()) {
    writer.Abandon();
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  // The new file is in place: point everything into it, then empty the working file. A crash
  // before that leaves a working file marked with the old file, which no recovery applies.
  if (g_afterReplaceForTest) g_afterReplaceForTest();
  const std::string oldPath = st.path;
  st.header = c.header;
  st.locator = c.locator;
  st.layout = c.layout;
  AssignCardSerials(c.index);
  st.index = std::move(c.index);
  st.path = path;
  if (st.currentCard >= 0 && st.currentCard < st.CardCount()) st.currentEntry = st.index[st.currentCard];
  if (samePath) StartWorkingFile(pair.working, path);
  pair.working.Close();
  pair.card.Close();
  if (!samePath) RemoveWorkingFileOf(oldPath);
  st.readOnly = false;
  EnsureWorkingFile(st, path);
  EmptyWorkingFile(path);
  RemoveRecoveryPath(oldPath);
  if (!samePath) RemoveRecoveryPath(path);
  st.modified = false;
  st.hasCards = true;
  // The saved entries of an undo point into the card file and the working file as they were
  // before this save: put back now, they would hand over other cards' bytes.
  ForgetUndoRecordFor(oldPath);
  ForgetUndoRecordFor(path);
  return 1;
}

}  // namespace card
