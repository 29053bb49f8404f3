/*
 * Judges stored day records by length and TAB count, carries them over into the bytes of a file
 * being built, and mends the index that points at them. CopyOrDropDayRecord ties the first two
 * together: it checks the main copy, appends it, and falls back to an emptied entry. Entries are
 * rewritten with the destination's current end as offset, so records must be appended in the order
 * their entries are handled. The remaining functions work on the data file in place, and
 * ResetStalePendingEntries turns to RepairYearDirectory when a directory entry is unusable.
 */
#include "store/DayRecordRepair.h"

#include "store/StoreFile.h"
#include "store/StoreKinds.h"

#include <algorithm>
#include <cstring>

namespace store {

namespace {
// TABs counted eight bytes at a time: each byte equal to TAB becomes 0x80, every other 0x00.
std::size_t CountTabs(std::string_view text) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t kTabs = 0x0909090909090909ULL;
  std::size_t count = 0, i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    const std::uint64_t x = word ^ kTabs;  // a TAB byte is zero now
    // Adding 0x7F to the low seven bits sets a byte's top bit unless those bits are all zero, and
    // cannot carry into the next byte (at most 0xFE). Or-ing x covers bytes whose own top bit is
    // set.
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    // Each TAB left one bit at the top of its byte: sum the eight bytes' bits in the top byte.
    count += static_cast<std::size_t>(((zero >> 7) * 0x0101010101010101ULL) >> 56);
  }
  for (; i < text.size(); ++i) count += text[i] == '\t';
  return count;
}
}  // namespace

RecordCheck CountsAsDayRecord(std::string_view text) {
  if (text.size() <= static_cast<std::size_t>(kEmptyDayLength)) return RecordCheck::Short;
  // The same 96 serves as length limit and as TAB count, since 8 blocks of 12 fields need 96 TABs.
  // 97 bytes with 96 TABs are Sound; with 95 they are Damaged.
  return CountTabs(text) >= static_cast<std::size_t>(kEmptyDayLength) ? RecordCheck::Sound : RecordCheck::Damaged;
}

RecordCheck CheckStoredDayRecord(const StoreIo& file, const DayEntry& entry, bool mainCopy,
                                 std::string* text) {
  std::int32_t offset = mainCopy ? entry.dataOffset : entry.journalOffset;
  std::int32_t length = mainCopy ? entry.dataLength : entry.journalLength;
  if (length == 0) return RecordCheck::None;
  // Decided from the entry alone, so the file is not read and `text` stays as it was.
  if (length > 0 && length <= kEmptyDayLength) return RecordCheck::Short;
  std::string local;
  std::string& bytes = text ? *text : local;
  if (length < 0 || length > kMaxScheduleRecordLength || offset < 0 ||
      !file.ReadTextAt(offset, static_cast<std::size_t>(length), bytes))
    return RecordCheck::Damaged;
  return CountsAsDayRecord(bytes);
}

void EmptyDayEntry(DayEntry& entry, std::int64_t destinationEnd) {
  entry = DayEntry{};
  entry.dataOffset = static_cast<std::int32_t>(destinationEnd);
}

int CopyStoredDayRecord(std::string& destination, const StoreIo& source, DayEntry& entry, bool mainCopy) {
  std::int32_t offset = mainCopy ? entry.dataOffset : entry.journalOffset;
  std::int32_t length = mainCopy ? entry.dataLength : entry.journalLength;
  if (length == 0) return 1;
  std::string bytes;
  if (length < 0 || offset < 0 || !source.ReadTextAt(offset, static_cast<std::size_t>(length), bytes))
    return 0;
  // Reset only after a successful read, so a failure leaves the entry as it was. The offset is
  // taken before the append: with 300 bytes in the destination, a record of 120 gets offset 300
  // and the next one 420.
  entry = DayEntry{};
  entry.dataOffset = static_cast<std::int32_t>(destination.size());
  entry.dataLength = length;
  destination += bytes;
  return 1;
}

int CopyOrDropDayRecord(std::string& destination, const StoreIo& source, DayEntry& entry) {
  // Short records are copied as they are; only Damaged ones are dropped. CopyStoredDayRecord
  // leaves a zero-length entry alone, old offset included, hence the second branch that points it
  // at the destination's end.
  if (CheckStoredDayRecord(source, entry, true) == RecordCheck::Damaged ||
      CopyStoredDayRecord(destination, source, entry, true) == 0)
    EmptyDayEntry(entry, static_cast<std::int64_t>(destination.size()));
  else if (entry.dataLength == 0)
    EmptyDayEntry(entry, static_cast<std::int64_t>(destination.size()));
  return 1;
}

bool RepairYearDirectory(StoreIo& data, int kind) {
  unsigned char raw[kDirectorySize];
  if (!data.ReadAt(kDirectoryOffset, raw, kDirectorySize)) return false;
  YearDirectory dir = DecodeYearDirectory(raw);
  YearDirectory kept;
  std::int64_t size = data.Size();
  int n = 0;
  // The first entry of a repeated year wins, and the order of the kept ones is preserved.
  for (const auto& e : dir.entries)
    if (e.yearKey >= 70 && e.yearKey <= 199 && YearBlockInFile(size, e.offset, kind) &&
        kept.Find(e.yearKey) < 0)
      kept.entries[n++] = e;
  EncodeYearDirectory(kept, raw);
  return data.WriteAt(kDirectoryOffset, raw, kDirectorySize);
}

bool ClearPendingEntries(std::string& block, int count) {
  bool changed = false;
  auto* p = reinterpret_cast<unsigned char*>(block.data());
  // An entry cut off by the end of the block is not touched.
  for (int i = 0; i < count && static_cast<std::size_t>(i + 1) * kDayEntrySize <= block.size(); ++i) {
    DayEntry entry = DecodeDayEntry(p + i * kDayEntrySize);
    if (!entry.pending) continue;
    // The data offset and length stay, so the entry falls back to its main copy.
    entry.pending = 0;
    entry.journalOffset = 0;
    entry.journalLength = 0;
    EncodeDayEntry(entry, p + i * kDayEntrySize);
    changed = true;
  }
  return changed;
}

int ResetStalePendingEntries(StoreIo& data, int kind) {
  unsigned char raw[kDirectorySize];
  if (!data.ReadAt(kDirectoryOffset, raw, kDirectorySize)) return kStoreFileError;
  YearDirectory dir = DecodeYearDirectory(raw);
  std::int64_t size = data.Size();
  const int count = DaysPerYearBlock(kind);
  for (const auto& e : dir.entries) {
    if (e.yearKey == 0) continue;
    // The first unusable entry ends the pass: years listed before it are already cleared, later
    // ones are not.
    if (e.yearKey < 70 || e.yearKey > 200 || !YearBlockInFile(size, e.offset, kind)) {
      RepairYearDirectory(data, kind);
      return 0;
    }
    std::string block;
    if (!data.ReadTextAt(e.offset, static_cast<std::size_t>(count) * kDayEntrySize, block)) continue;
    if (ClearPendingEntries(block, count) && !data.WriteAt(e.offset, block.data(), block.size()))
      return kStoreFileError;
  }
  return 1;
}

// Inserting 119 into {120, 118} passes 120, stops at 118 and returns 1.
int InsertYearDescending(std::vector<int>& years, int value) {
  std::size_t i = 0;
  while (i < years.size() && years[i] >= value) {
    if (years[i] == value) return 0;
    ++i;
  }
  years.insert(years.begin() + static_cast<std::ptrdiff_t>(i), value);
  return static_cast<int>(i);
}

}  // namespace store
