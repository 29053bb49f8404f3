/*
 * Converts card files of the version 1 and version 2 layouts into the current one, and writes the
 * open cardfile out as a version 2 copy. A conversion reads the old fixed parts into one image in
 * memory, checks the lengths and offsets found there, and then copies the bodies from the old file
 * into an atomic writer. The target name changes only when that writer commits. FreeFileName and
 * ConversionBackupOf share one numbering, so a backup made by the first can be found again by the
 * second.
 */
#include "cardfile/OlderCardFiles.h"

#include <cstdio>
#include <cstring>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"

namespace card {
namespace {

// Both old layouts are brought into this form, so that WriteConverted need not know which one was
// read. The offsets in the locator and the index still refer to the old file, which has to stay
// open until its bodies are copied.
struct OldImage {
  CardFileHeader header{};
  FieldNamesLocator locator{0, kBlockAbsent};
  CardLayoutBlock layout{};
  std::vector<std::uint8_t> layoutItem;
  std::vector<CardIndexEntry> index;
  char definition[kIndexDefinitionBytes + 1] = {};
};

// Old entries become current ones; each card gets a distinct creation stamp, counting down.
bool TakeOldEntries(const std::vector<OldIndexEntry>& old, std::uint64_t size, std::vector<CardIndexEntry>& out) {
  std::int32_t stamp = CurrentTimeValue();
  out.clear();
  for (const auto& o : old) {
    // Text and note lie next to each other, so one range check covers both. A single entry that
    // fails it ends the whole conversion.
    if (o.textLength > kMaxTextBytes || o.noteLength > kMaxNoteBytes ||
        !Fits(o.offset, std::uint64_t{o.textLength} + o.noteLength, size))
      return false;
    CardIndexEntry e{};
    e.offset = o.offset;
    // Of the old flags only the mark is taken over. Any other bit would be read with its present
    // meaning, for example as a body that lies in a working file.
    e.flags = o.flags & kEntryMarked;
    e.textLength = o.textLength;
    e.noteLength = o.noteLength;
    e.stamp = stamp--;
    std::memcpy(e.line, o.line, kIndexLineBytes);
    // The line is first ended at its full width, then cut again so that no character is left split
    // at the end.
    e.line[kIndexLineBytes] = '\0';
    e.line[FitCharacters(e.line, kIndexLineBytes)] = '\0';
    out.push_back(e);
  }
  return true;
}

bool ReadOldImage(const DiskFile& file, CardFileVersion version, OldImage& img) {
  const std::uint64_t size = file.Size();
  std::vector<OldIndexEntry> old;
  if (version == CardFileVersion::V1) {
    std::uint8_t flags = 0;
    std::uint16_t n = 0;
    if (!file.ReadAt(6, &flags, 1) || !file.ReadAt(7, &n, 2) || n > kMaxCards) return false;
    if (!file.ReadAt(9, &img.locator, 5)) return false;
    old.resize(n);
    if (n && !file.ReadAt(14, old.data(), 64u * n)) return false;
    // For 3 cards the definition is looked for at 14 + 192 + 500 = 706. It may be missing: a file
    // that ends before 753 is still converted, with an empty definition.
    std::uint64_t defAt = 14 + 64ull * n + 500;
    if (Fits(defAt, 47, size)) file.ReadAt(defAt, img.definition, 47);
    img.definition[47] = '\0';
    InitCardFileHeader(img.header, flags, n);
    img.layout.flags = kBlockAbsent;
  } else {
    if (!file.ReadAt(0, &img.header, sizeof img.header) || img.header.cardCount > kMaxCards) return false;
    img.header.reservedCount = 0;
    if (!file.ReadAt(kLocatorOffset, &img.locator, 5) || !file.ReadAt(kLayoutBlockOffset, &img.layout, sizeof img.layout))
      return false;
    const std::uint32_t n = img.header.cardCount;
    old.resize(n);
    if (n && !file.ReadAt(kIndexOffset, old.data(), 64u * n)) return false;
    if (!file.ReadAt(kIndexOffset + 64ull * n, img.definition, kIndexDefinitionBytes)) return false;
    img.definition[kIndexDefinitionBytes] = '\0';
    img.layout.flags &= kBlockAbsent;
    if (!(img.layout.flags & kBlockAbsent)) {
      // The length is checked before the buffer is sized, so a damaged block cannot ask for a huge
      // allocation.
      if (img.layout.length > kMaxLayoutItemBytes || !Fits(img.layout.offset, img.layout.length, size)) return false;
      img.layoutItem.resize(img.layout.length);
      if (img.layout.length && !file.ReadAt(img.layout.offset, img.layoutItem.data(), img.layout.length)) return false;
    }
  }
  // Only the absent bit is kept. A leftover working-file bit would send later readers to a file
  // that the old cardfile does not have.
  img.locator.flags &= kBlockAbsent;
  if (!(img.locator.flags & kBlockAbsent)) {
    std::uint16_t length = 0;
    // The two length bytes are checked before they are read, and the text behind them after.
    // WriteConverted reads the same bytes again and relies on these checks.
    if (!Fits(img.locator.offset, 2, size) || !file.ReadAt(img.locator.offset, &length, 2) || length > kMaxTextBytes ||
        !Fits(img.locator.offset + 2ull, length, size))
      return false;
  }
  return TakeOldEntries(old, size, img.index);
}

// Writes the converted file into the replacement `writer` started; the caller commits it.
bool WriteConverted(const DiskFile& old, OldImage& img, sys::AtomicWriter& writer) {
  if (!writer.IsOpen()) return false;
  // A cardfile without cards is kept as one placeholder entry, not as an empty index.
  if (img.index.empty()) {
    img.index.resize(1);
    InitCardIndexEntry(img.index[0], 0xFFFFFFFFu, kEntryPlaceholder);
  }
  CardFileContent c;
  c.header = img.header;
  c.layout = img.layout;
  c.index = std::move(img.index);
  if (!(img.locator.flags & kBlockAbsent)) {
    std::uint16_t length = 0;
    if (!old.ReadAt(img.locator.offset, &length, 2)) return false;
    c.names.resize(length);
    if (length && !old.ReadAt(img.locator.offset + 2ull, c.names.data(), length)) return false;
  }
  c.layoutItem = img.layoutItem;
  const auto n = static_cast<std::uint32_t>(c.index.size());
  PlanCardBodies(c, FieldNamesOffset(n, 0), CountTextLines(c.names), true);
  BufferedOut out(writer);
  // No entry carries the working-file flag at this point, so the old file is the only source of
  // bodies.
  return WriteCardFileFixedPart(out, c, img.definition, nullptr) && WriteCardBodies({&old, nullptr}, out, c);
}

// The n-th of the names FreeFileName gives out: `base + extension`, then "base-1.ext" up to
// "base-99.ext" (n below kNumberedNames).
constexpr int kNumberedNames = 100;
std::string NumberedFileName(const std::string& base, const std::string& extension, int n) {
  return n == 0 ? base + extension : base + "-" + std::to_string(n) + extension;
}

}  // namespace

// The answer holds only for the moment of the test, as nothing is created to reserve the name.
std::string FreeFileName(const std::string& base, const std::string& extension) {
  for (int n = 0; n < kNumberedNames; ++n)
    if (std::string name = NumberedFileName(base, extension, n); !FileExists(name)) return name;
  return {};
}

bool ConvertOlderCardFile(const std::string& path, std::string& converted) {
  const std::string base = PathWithoutExtension(path);
  const std::string cardExt = CardString(kStrCardfileExtension);
  // When the old file already has the cardfile's name, the new file takes its place in one
  // rename, after the old contents got their backup name: at no moment is neither there.
  const bool sameName = CompareNoCase(ExtensionOfPath(path), cardExt) == 0;
  const std::string target = sameName ? path : FreeFileName(base, cardExt);
  if (target.empty()) return false;
  // Conversions that were killed half-way left their temporary files beside the target.
  sys::RemoveStaleTemporaries(target);
  DiskFile old(path, DiskFile::Mode::Read);
  if (!old) return false;
  CardFileHeader head{};
  // Fourteen bytes are what version 1 holds ahead of its index: 6 for the tag, 1 for flags, 2 for
  // the count and 5 for the locator. The read is capped at the file's size because a small old
  // file may be shorter than the present header.
  if (old.Size() < 14 || !old.ReadAt(0, &head, std::min<std::uint64_t>(sizeof head, old.Size()))) return false;
  CardFileVersion version = CheckCardFileTag(head.tag, 6);
  if (version != CardFileVersion::V1 && version != CardFileVersion::V2) return false;
  const std::uint64_t extra = version == CardFileVersion::V1 ? 12428 : 11724;
  // The old and the new file exist side by side until the commit, so room for a whole second copy
  // is asked for.
  if (!EnoughDiskSpace(DirectoryOfPath(target), old.Size() + extra)) return false;
  OldImage img;
  sys::AtomicWriter writer(target);
  if (!ReadOldImage(old, version, img) || !WriteConverted(old, img, writer)) return false;
  // The backup comes only after the new file has been written in full, so an unreadable old file
  // does not leave one behind.
  std::string backup;
  if (sameName) {
    // A backup from an earlier conversion is never replaced: a free name is taken.
    backup = FreeFileName(base, CardString(kStrBackupExtension));
    if (backup.empty() || !sys::LinkOrCopyFile(path, backup)) return false;
  }
  // A file that appeared under a free name meanwhile is not replaced.
  if (!writer.Commit(sameName)) {
    if (!backup.empty()) RemoveFile(backup);  // the old file is still in place
    return false;
  }
  converted = target;
  return true;
}

std::string ConversionBackupOf(const std::string& path) {
  const std::string base = PathWithoutExtension(path);
  const std::string ext = CardString(kStrBackupExtension);
  // Backups are numbered as they come (FreeFileName): the latest has the highest number.
  std::string latest;
  // The search goes through all the numbers and does not stop at a gap: when only "-1" and "-3"
  // exist, "-3" is the answer.
  for (int n = 0; n < kNumberedNames; ++n)
    if (std::string name = NumberedFileName(base, ext, n); FileExists(name)) latest = std::move(name);
  return latest;
}

bool TellOfConversionBackup(const std::string& path) {
  if (FileExists(path)) return false;
  const std::string backup = ConversionBackupOf(path);
  if (backup.empty()) return false;
  ShowMessageFromTable(kMsgOnlyConversionBackup, backup);
  return true;
}

int SaveAsVersion2IfNamed(OpenCardfileState& st, const std::string& path) {
  const std::string ext = CardString(kStrVersion2Extension);
  // With an empty extension string, a path that has no extension would compare equal and be taken
  // for a version 2 name.
  if (ext.empty() || CompareNoCase(ExtensionOfPath(path), ext) != 0) return 0;
  const std::string target = PathWithoutExtension(path) + ext;
  // The open cardfile's own file keeps the current layout: its cards are read from it at the
  // offsets of that layout.
  if (IsCurrentCardfilePath(st, target)) return 0;
  sys::AtomicWriter writer(target);
  if (!writer.IsOpen()) {
    ShowMessageFromTable(kMsgCannotCreate);
    return -1;
  }
  CardFilePair pair;
  if (!OpenCardFilePair(st, pair)) {
    ShowMessageFromTable(kMsgCannotCreate);
    return -1;
  }
  if (!EnoughDiskSpace(DirectoryOfPath(target), EstimateCardfileSize(st))) {
    ShowMessageFromTable(kMsgWriteFailed);
    return -1;
  }
  const auto n = static_cast<std::uint32_t>(st.index.size());
  CardFileContent c;
  // The bodies are planned to start directly behind the fixed part, at 64 * n + 1489, which is
  // 2129 for 10 cards. The buffer below must have the same size, or the offsets in the entries
  // would miss their texts.
  if (!PlanCardFile(st, pair, 64ull * n + 1489, false, c)) {
    ShowMessageFromTable(kMsgWriteFailed);
    return -1;
  }
  // Version 2: the header with its own tag and no reserved entries, then the old entries.
  std::vector<char> fixed(64 * n + 1489, '\0');
  c.header.saved = CurrentTimeValue();
  c.header.reservedCount = 0;
  c.header.cardCount = static_cast<std::uint16_t>(n);
  // The field is cleared first so that a shorter tag leaves nothing of the current one behind it.
  std::memset(c.header.tag, 0, sizeof c.header.tag);
  std::string tag = CardString(kStrCardFileTagV2);
  std::memcpy(c.header.tag, tag.data(), std::min<std::size_t>(tag.size(), 7));
  std::memcpy(fixed.data(), &c.header, sizeof c.header);
  std::memcpy(fixed.data() + kLocatorOffset, &c.locator, sizeof c.locator);
  std::memcpy(fixed.data() + kLayoutBlockOffset, &c.layout, sizeof c.layout);
  auto* old = reinterpret_cast<OldIndexEntry*>(fixed.data() + kIndexOffset);
  for (std::uint32_t i = 0; i < n; ++i) {
    old[i].offset = c.index[i].offset;
    old[i].flags = c.index[i].flags & kEntryMarked;
    std::memcpy(old[i].line, c.index[i].line, sizeof c.index[i].line);
    old[i].textLength = c.index[i].textLength;
    old[i].noteLength = c.index[i].noteLength;
  }
  // Copies only up to the end of the definition; the rest of its field keeps the zeros the buffer
  // was filled with.
  std::memcpy(fixed.data() + kIndexOffset + 64 * n, st.indexDefinition.data(),
              strnlen(st.indexDefinition.data(), kIndexDefinitionBytes));
  BufferedOut out(writer);
  if (!out.Put(fixed.data(), fixed.size()) ||
      !WriteCardBodies({pair.card.IsOpen() ? &pair.card : nullptr, pair.working.IsOpen() ? &pair.working : nullptr},
                       out, c) ||
      !writer.Commit()) {
    writer.Abandon();
    ShowMessageFromTable(kMsgWriteFailed);
    return -1;
  }
  return 1;
}

}  // namespace card
