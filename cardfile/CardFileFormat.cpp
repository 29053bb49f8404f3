#include "cardfile/CardFileFormat.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cardfile/CardIndex.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/OlderCardFiles.h"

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

namespace {

bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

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

bool SameCardfilePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  char* ca = ::realpath(a.c_str(), nullptr);
  char* cb = ::realpath(b.c_str(), nullptr);
  bool same = ca && cb ? std::strcmp(ca, cb) == 0 : a == b;
  std::free(ca);
  std::free(cb);
  return same;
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
  bool readOnly = false;
  DiskFile file(path, DiskFile::Mode::ReadWrite);
  if (!file) {
    if (!file.Open(path, DiskFile::Mode::Read)) return 0;
    readOnly = true;
  }
  const bool samePath = SameCardfilePath(path, st.path);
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
    // Unsaved changes of an earlier run are offered back before anything empties them.
    if (!OfferWorkingFileRecovery(next)) {
      DiskFile working(next.workingPath, DiskFile::Mode::OpenAlways);
      if (!working || !working.Truncate(0)) {
        ShowMessageFromTable(kMsgCannotCreate);
        next.readOnly = true;
      }
    }
  }
  next.fieldCount = CountFieldNamesIn(next, nullptr);
  next.hasCards = true;
  st = std::move(next);
  return 1;
}

int ReloadCardFile(OpenCardfileState& st) { return CardFileOpen(st, st.path, false); }

int WriteCardBodies(const BodySource& from, DiskFile& target, std::uint64_t start, FieldNamesLocator& locator,
                    CardLayoutBlock& layout, const std::vector<std::uint8_t>& layoutItem,
                    std::vector<CardIndexEntry>& index, int fieldCount, bool withItems) {
  std::vector<char> buffer;
  buffer.reserve(1 << 20);
  std::uint64_t pos = start;
  auto flush = [&]() {
    if (buffer.empty()) return true;
    bool ok = target.WriteAt(pos, buffer.data(), buffer.size());
    pos += buffer.size();
    buffer.clear();
    return ok;
  };
  auto bufferedPos = [&]() { return pos + buffer.size(); };
  auto put = [&](const void* data, std::size_t n) {
    const char* p = static_cast<const char*>(data);
    buffer.insert(buffer.end(), p, p + n);
  };

  // Field names.
  std::uint16_t length = 0;
  std::string names;
  if (!(locator.flags & kBlockAbsent)) {
    const DiskFile* src = (locator.flags & kBlockInWorkingFile) ? from.working : from.card;
    std::uint64_t at = locator.offset + ((locator.flags & kBlockInWorkingFile) ? 1 : 0);
    if (!src || !src->ReadAt(at, &length, 2)) return 0;
    if (length > kMaxTextBytes) return 0;
    names.resize(length);
    if (length && !src->ReadAt(at + 2, names.data(), length)) return 0;
  }
  locator = {static_cast<std::uint32_t>(bufferedPos()), 0};
  put(&length, 2);
  put(names.data(), names.size());

  // Layout item.
  layout.offset = static_cast<std::uint32_t>(bufferedPos());
  layout.flags &= ~(kBlockAbsent | kBlockInWorkingFile);
  layout.length = static_cast<std::uint32_t>(layoutItem.size());
  put(layoutItem.data(), layoutItem.size());

  if (index.size() == 1 && (index[0].flags & kEntryPlaceholder)) {
    // The untouched placeholder is saved as one blank card.
    std::string blank = EmptyCardText(fieldCount);
    blank.resize(FitCharacters(blank, kMaxTextBytes));
    InitCardIndexEntry(index[0], static_cast<std::uint32_t>(bufferedPos()), 0);
    index[0].textLength = static_cast<std::uint16_t>(blank.size());
    put(blank.data(), blank.size());
    return flush() ? 1 : 0;
  }

  static const DiskFile kNoFile;
  ReadAhead cardReader(from.card ? *from.card : kNoFile);
  std::unique_ptr<ReadAhead> workReader;
  if (from.working) workReader = std::make_unique<ReadAhead>(*from.working);
  std::vector<char> body(kMaxBodyBytes);
  const int count = static_cast<int>(index.size());
  ReportProgress(kStrWritingCards, 0);
  for (int i = 0; i < count; ++i) {
    CardIndexEntry& e = index[i];
    if (e.flags & kEntryPlaceholder) {
      e.textLength = e.noteLength = 0;
      e.itemCount = 0;
    }
    std::size_t stored = BodyBytes(e);
    std::size_t wanted = withItems ? stored : std::size_t{e.textLength} + e.noteLength;
    if (stored > body.size()) return 0;
    if (stored) {
      bool inWorking = e.flags & kEntryInWorkingFile;
      ReadAhead* reader = inWorking ? workReader.get() : &cardReader;
      std::uint64_t at = e.offset + (inWorking ? kCardRecordHead : 0);
      if (!reader || !reader->ReadAt(at, body.data(), stored)) return 0;
    }
    if (buffer.size() + wanted >= buffer.capacity() && !flush()) return 0;
    e.offset = static_cast<std::uint32_t>(bufferedPos());
    put(body.data(), wanted);
    if (!withItems) e.itemCount = 0;
    e.flags &= kEntryMarked;
    if (i % 20 == 0) ReportProgress(0, i * 100 / count);
  }
  ReportProgress(0, 100);
  return flush() ? 1 : 0;
}

int WriteCardFileFixedPart(DiskFile& target, CardFileHeader& header, const FieldNamesLocator& locator,
                           const CardLayoutBlock& layout, const std::vector<CardIndexEntry>& index,
                           const char* indexDefinition, const ReservedEntry* reserved) {
  header.saved = CurrentTimeValue();
  std::memset(header.tag, 0, sizeof header.tag);
  std::string tag = CardString(kStrCardFileTag);
  std::memcpy(header.tag, tag.data(), std::min<std::size_t>(tag.size(), 7));
  header.cardCount = static_cast<std::uint16_t>(index.size());
  const std::uint32_t m = reserved ? header.reservedCount : 0;
  if (!reserved) header.reservedCount = 0;
  std::vector<char> fixed(FieldNamesOffset(static_cast<std::uint32_t>(index.size()), m), '\0');
  char* p = fixed.data();
  std::memcpy(p, &header, 60);
  std::memcpy(p + kLocatorOffset, &locator, 5);
  std::memcpy(p + kLayoutBlockOffset, &layout, sizeof layout);
  // Saved entries carry no serial: it is dealt out again whenever the file is read.
  auto* entries = reinterpret_cast<CardIndexEntry*>(p + kIndexOffset);
  std::memcpy(entries, index.data(), 64 * index.size());
  for (std::size_t i = 0; i < index.size(); ++i) entries[i].serial = 0;
  std::size_t defAt = kIndexOffset + 64 * index.size();
  std::memcpy(p + defAt, indexDefinition, strnlen(indexDefinition, kIndexDefinitionBytes));
  if (m) std::memcpy(p + defAt + kIndexDefinitionBytes, reserved, 44u * m);
  return target.WriteAt(0, fixed.data(), fixed.size()) ? 1 : 0;
}

int CardFileSave(OpenCardfileState& st, const std::string& path) {
  st.findMode = 1;
  const bool samePath = SameCardfilePath(path, st.path);
  ReplacingWriter target(path);
  if (!target.IsOpen()) {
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
  CardFileHeader header = st.header;
  FieldNamesLocator locator = st.locator;
  CardLayoutBlock layout = st.layout;
  std::vector<CardIndexEntry> index = st.index;
  std::vector<std::uint8_t> item;
  if (!ReadCardLayoutItem(st, &pair.Pick(layout.flags), layout, item)) {
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  BodySource from{pair.card.IsOpen() ? &pair.card : nullptr, pair.working.IsOpen() ? &pair.working : nullptr};
  const std::uint32_t m = header.reservedCount;
  if (!WriteCardBodies(from, target.File(), FieldNamesOffset(static_cast<std::uint32_t>(index.size()), m), locator,
                       layout, item, index, st.fieldCount, true) ||
      !WriteCardFileFixedPart(target.File(), header, locator, layout, index, st.indexDefinition.data(),
                              st.reserved.data())) {
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  pair.card.Close();
  if (!target.Commit()) {
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  // The new file is in place: point everything into it, then empty the working file.
  const std::string oldPath = st.path;
  st.header = header;
  st.locator = locator;
  st.layout = layout;
  AssignCardSerials(index);
  st.index = std::move(index);
  st.path = path;
  if (st.currentCard >= 0 && st.currentCard < st.CardCount()) st.currentEntry = st.index[st.currentCard];
  if (samePath) {
    pair.working.Truncate(0);
  } else {
    pair.working.Close();
    RemoveFile(WorkingFilePath(oldPath));
  }
  pair.working.Close();
  st.readOnly = false;
  EnsureWorkingFile(st, path);
  EmptyWorkingFile(path);
  st.modified = false;
  st.hasCards = true;
  return 1;
}

}  // namespace card
