/*
 * Finds, creates and extends the data files that index a planner's days. A date becomes a year key
 * and day index, the directory behind the tag header gives that year's block, and the day's entry
 * in the block points to a record in the data file or, while pending, in the journal. New days are
 * entered as pending, so their journal record has to exist for a lookup to succeed. File-level
 * state holds the open calendar's path, whether a conversion took place and which kinds had their
 * journal checked.
 */
#include "store/StoreFile.h"

#include "platform/maker/ZnTime.h"
#include "store/OpenStore.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/StoreReplace.h"
#include "store/StoreSpace.h"
#include "store/StoreStrings.h"

#include <array>

namespace store {

namespace {
bool g_storeConverted = false;
// Indexed by kind - kScheduleKind, so kind 13003 uses element 2; IsDayStoreKind must be tested
// before indexing.
std::array<bool, 4> g_journalChecked{};
std::string g_openCalendar;

constexpr int kFirstKeptYear = 80;   // 1980
constexpr int kLastKeptYear = 129;   // 2029

int BlockBytes(int kind) { return DaysPerYearBlock(kind) * kDayEntrySize; }
}  // namespace

// Either output may be null when the caller needs just one name. Both names share one stem, the
// base path plus the kind's own text, and differ in the extension.
bool StoreFileNames(std::string* dataName, std::string* journalName, std::string_view basePath,
                    int kind) {
  int nameId = StoreFileNameId(kind);
  if (nameId == 0) {
    if (dataName) dataName->clear();
    if (journalName) journalName->clear();
    return false;
  }
  std::string stem = std::string(basePath) + LoadStoreText(nameId);
  if (dataName) *dataName = stem + LoadStoreText(kDataExtensionId);
  if (journalName) *journalName = stem + LoadStoreText(kJournalExtensionId);
  return true;
}

std::string CurrentStoreTag(int kind) { return LoadStoreText(kind + kCurrentTagOffset, 9); }
std::string OlderStoreTag(int kind) { return LoadStoreText(kind + kOlderTagOffset, 9); }

bool StoreDayKey(std::int32_t dateOrKey, int kind, DayKey& key) {
  if (kind == kToDoKind) {
    key.yearKey = static_cast<std::uint32_t>(dateOrKey) >> 16;
    key.dayIndex = dateOrKey & 0xFFFF;
  } else {
    TimeValue date = dateOrKey;
    const TimeFields* f = kind == kScheduleKind ? ZnUtcTime(&date) : ZnLocalTime(&date);
    if (!f) return false;
    key.yearKey = f->tm_year;
    key.dayIndex = f->tm_yday;
  }
  // One range test serves both forms, since the block size of the kind bounds the list number as
  // well as the day of the year.
  return key.yearKey >= kFirstKeptYear && key.yearKey <= kLastKeptYear && key.dayIndex >= 0 &&
         key.dayIndex < DaysPerYearBlock(kind);
}

int ReadStoreIndex(const StoreIo& data, int kind, YearDirectory& dir) {
  unsigned char head[kFirstBlockOffset];
  const std::int64_t size = data.Size();
  if (size < kTagHeaderSize) return kStoreNothing;
  // Header and directory in one read when the file holds both.
  if (!data.ReadAt(0, head, size >= kFirstBlockOffset ? kFirstBlockOffset : kTagHeaderSize)) return kStoreNothing;
  // The tag is tested before the length, so a short file of another form counts as unrecognised,
  // and a file error means the right tag with a cut-off directory.
  if (!TagMatches(head, CurrentStoreTag(kind))) return kStoreNothing;
  if (size < kFirstBlockOffset) return kStoreFileError;
  dir = DecodeYearDirectory(head + kDirectoryOffset);
  return kStoreDone;
}

// A block that ends exactly at the end of the file counts as inside.
bool YearBlockInFile(std::int64_t fileSize, std::int64_t offset, int kind) {
  return offset >= kFirstBlockOffset && offset + BlockBytes(kind) <= fileSize;
}

// A missing year and a year whose block does not fit in the file give the same -1, so callers
// treat both as a year without days.
std::int64_t DayEntryPosition(const YearDirectory& dir, std::int64_t fileSize, const DayKey& key,
                              int kind) {
  int i = dir.Find(key.yearKey);
  if (i < 0 || !YearBlockInFile(fileSize, dir.entries[i].offset, kind)) return -1;
  return dir.entries[i].offset + static_cast<std::int64_t>(key.dayIndex) * kDayEntrySize;
}

bool ReadDayEntryAt(const StoreIo& data, std::int64_t position, DayEntry& entry) {
  unsigned char raw[kDayEntrySize];
  if (!data.ReadAt(position, raw, kDayEntrySize)) return false;
  entry = DecodeDayEntry(raw);
  return true;
}

bool WriteDayEntryAt(StoreIo& data, std::int64_t position, const DayEntry& entry) {
  unsigned char raw[kDayEntrySize];
  EncodeDayEntry(entry, raw);
  return data.WriteAt(position, raw, kDayEntrySize);
}

// Goes from key to directory to day entry, then chooses between journal and data file. `out` is
// set only when a record is found. Without preferJournal the pending mark is ignored and the last
// saved record is returned.
int LocateDayEntry(std::int32_t dateOrKey, DayLocation& out, StoreIo& data, const StoreIo* journal,
                   int kind, bool preferJournal) {
  if (!data.IsOpen()) return kStoreNothing;
  DayKey key;
  if (!StoreDayKey(dateOrKey, kind, key)) return kStoreNothing;
  YearDirectory dir;
  int r = ReadStoreIndex(data, kind, dir);
  if (r == kStoreNothing) {
    // Not the current form: the converters may bring it there; otherwise every day of this
    // store reads as absent and the file is left alone.
    data.Close();
    return kStoreNothing;
  }
  // A cut-off directory also reads as no day, but here `data` stays open.
  if (r < 0) return kStoreNothing;
  std::int64_t size = data.Size();
  std::int64_t position = DayEntryPosition(dir, size, key, kind);
  if (position < 0) return kStoreNothing;
  DayEntry entry;
  if (!ReadDayEntryAt(data, position, entry)) return kStoreFileError;

  if (entry.pending && preferJournal) {
    if (journal && journal->IsOpen()) {
      // A pending record this short means the day was emptied since the last save. Falling through
      // to the saved record would bring the old content back.
      if (entry.journalLength <= kEmptyDayLength) return kStoreNothing;
      std::int64_t journalSize = journal->Size();
      if (entry.journalOffset >= 0 && entry.journalLength <= kMaxScheduleRecordLength &&
          static_cast<std::int64_t>(entry.journalOffset) + entry.journalLength <= journalSize) {
        out = {true, entry.journalOffset, entry.journalLength};
        return kStoreDone;
      }
      // The entry points past the journal's end: it belongs to a journal that is gone, so the
      // saved record is the day's last good state.
    } else {
      // Without a journal the pending mark is stale, so it is cleared in the file too. The write
      // may fail, for instance on a read-only file, and the lookup still goes on to the saved
      // record.
      entry.pending = 0;
      entry.journalOffset = 0;
      entry.journalLength = 0;
      (void)WriteDayEntryAt(data, position, entry);
    }
  }
  std::int32_t limit = kind == kScheduleKind ? kMaxScheduleRecordLength : kMaxDayRecordLength;
  if (entry.dataLength <= kEmptyDayLength || entry.dataLength > limit) return kStoreNothing;
  // Offsets below the first block would lie in the tag header or directory. The sum is made in 64
  // bits so that it cannot overflow.
  if (entry.dataOffset < kFirstBlockOffset ||
      static_cast<std::int64_t>(entry.dataOffset) + entry.dataLength > size)
    return kStoreNothing;
  out = {false, entry.dataOffset, entry.dataLength};
  return kStoreDone;
}

// Expects a schedule file in the current form, because the tag is not tested here. A pending entry
// takes precedence, and the outputs are set only on success.
int FindStoredDay(const StoreIo& data, TimeValue utcDate, std::int64_t& offset, std::int32_t& length,
                  bool& inDataFile) {
  DayKey key;
  if (!data.IsOpen() || !StoreDayKey(utcDate, kScheduleKind, key)) return kStoreNothing;
  unsigned char raw[kDirectorySize];
  if (!data.ReadAt(kDirectoryOffset, raw, kDirectorySize)) return kStoreNothing;
  YearDirectory dir = DecodeYearDirectory(raw);
  std::int64_t position = DayEntryPosition(dir, data.Size(), key, kScheduleKind);
  DayEntry entry;
  if (position < 0 || !ReadDayEntryAt(data, position, entry)) return kStoreNothing;
  if (entry.pending) {
    // The journal is not at hand, so its size cannot be tested; the caller must check that the
    // range lies inside it.
    if (entry.journalLength <= kEmptyDayLength || entry.journalLength > kMaxScheduleRecordLength ||
        entry.journalOffset < 0)
      return kStoreNothing;
    offset = entry.journalOffset;
    length = entry.journalLength;
    inDataFile = false;
    return kStoreDone;
  }
  if (entry.dataLength <= kEmptyDayLength || entry.dataLength > kMaxScheduleRecordLength ||
      entry.dataOffset < kFirstBlockOffset ||
      static_cast<std::int64_t>(entry.dataOffset) + entry.dataLength > data.Size())
    return kStoreNothing;
  offset = entry.dataOffset;
  length = entry.dataLength;
  inDataFile = true;
  return kStoreDone;
}

int CreateEmptyIndexFile(const std::string& name, int kind) {
  std::string bytes = BuildTagHeader(CurrentStoreTag(kind)) + std::string(kDirectorySize, '\0');
  return ReplaceStoreFile(name, bytes) ? kStoreDone : kStoreFileError;
}

// Builds header, directory and one year block in memory and puts them in place as a whole, so no
// half-made data file appears under the name. The space test assumes 366 entries, the largest
// block, whatever the kind.
int CreateDataFileWithDay(const std::string& dataName, std::int32_t dateOrKey,
                          std::int32_t journalOffset, std::int32_t journalLength, int kind) {
  // Test the space before anything exists, so a refusal leaves no file behind.
  if (!DriveHasRoomFor(dataName, {{0, kFirstBlockOffset + 366 * kDayEntrySize}})) return kStoreNoSpace;
  DayKey key;
  if (!StoreDayKey(dateOrKey, kind, key)) return kStoreBadArgument;
  YearDirectory dir;
  dir.entries[0] = {static_cast<std::int16_t>(key.yearKey), kFirstBlockOffset};
  std::string bytes = BuildTagHeader(CurrentStoreTag(kind));
  // Gives the directory its room in the string; the encoder on the next line writes straight into
  // these bytes.
  bytes.resize(kFirstBlockOffset);
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(bytes.data()) + kDirectoryOffset);
  std::string block = BuildYearBlock(kFirstBlockOffset, DaysPerYearBlock(kind));
  DayEntry day = DecodeDayEntry(reinterpret_cast<const unsigned char*>(block.data()));
  day.journalOffset = journalOffset;
  day.journalLength = journalLength;
  day.pending = 1;
  EncodeDayEntry(day, reinterpret_cast<unsigned char*>(block.data()) + key.dayIndex * kDayEntrySize);
  bytes += block;
  return ReplaceStoreFileWithResult(dataName, bytes);
}

// Grows an existing file by one block at its end. The key's dayIndex must be below
// DaysPerYearBlock(kind), since it is used as a position in the new block; `drive` matters only
// when testSpace is set.
int AddYearBlock(StoreIo& data, const DayKey& key, std::int32_t journalOffset,
                 std::int32_t journalLength, const std::string& drive, int kind, bool testSpace) {
  if (testSpace && !DriveHasRoomFor(drive, {{data.Size(), 366 * kDayEntrySize}})) return kStoreNoSpace;
  unsigned char raw[kDirectorySize];
  if (!data.ReadAt(kDirectoryOffset, raw, kDirectorySize)) return kStoreFileError;
  YearDirectory dir = DecodeYearDirectory(raw);
  // A year whose block lies outside the file gets a new block in its own entry.
  int slot = dir.Find(key.yearKey);
  if (slot < 0) slot = dir.FirstFree();
  if (slot < 0) return kStoreFileError;  // all 100 entries taken: refuse rather than lose the day
  std::int64_t end = data.Size();
  // Directory offsets are 32-bit, so the whole new block has to end within INT32_MAX.
  if (end < kFirstBlockOffset || end + BlockBytes(kind) > INT32_MAX) return kStoreFileError;
  std::string block = BuildYearBlock(end, DaysPerYearBlock(kind));
  auto* entries = reinterpret_cast<unsigned char*>(block.data());
  DayEntry day = DecodeDayEntry(entries + key.dayIndex * kDayEntrySize);
  day.journalOffset = journalOffset;
  day.journalLength = journalLength;
  day.pending = 1;
  EncodeDayEntry(day, entries + key.dayIndex * kDayEntrySize);
  // The block goes first: a directory entry never points at bytes that are not there.
  if (!data.WriteAt(end, block.data(), block.size())) {
    // Asked before Truncate, so that the answer is about the failed write. Cutting the file back
    // to its old end removes a partly written block.
    const bool full = data.NoSpaceLeft();
    (void)data.Truncate(end);
    return full ? kStoreNoSpace : kStoreFileError;
  }
  dir.entries[slot] = {static_cast<std::int16_t>(key.yearKey), static_cast<std::int32_t>(end)};
  EncodeYearDirectory(dir, raw);
  // Only the changed entry is written, which leaves the other years' entries in the file
  // untouched.
  if (!data.WriteAt(kDirectoryOffset + slot * kYearEntrySize, raw + slot * kYearEntrySize,
                    kYearEntrySize)) {
    // The block nothing points at goes again.
    const bool full = data.NoSpaceLeft();
    (void)data.Truncate(end);
    return full ? kStoreNoSpace : kStoreFileError;
  }
  return kStoreDone;
}

int AddStoredYearBlock(StoreIo& data, int yearKey, int dayIndex, std::int32_t journalOffset,
                       std::int32_t journalLength, int kind) {
  return AddYearBlock(data, DayKey{yearKey, dayIndex}, journalOffset, journalLength, {}, kind, false);
}

// Also blanks an existing directory, after which no year block can be found; WriteCalendarTag
// leaves the directory as it is.
int WriteCalendarHeader(StoreIo& data) {
  std::string bytes = BuildTagHeader(CurrentStoreTag(kScheduleKind)) + std::string(kDirectorySize, '\0');
  return data.WriteAt(0, bytes.data(), bytes.size()) ? kStoreDone : kStoreFileError;
}

int WriteCalendarTag(StoreIo& data) {
  std::string bytes = BuildTagHeader(CurrentStoreTag(kScheduleKind));
  return data.WriteAt(0, bytes.data(), bytes.size()) ? kStoreDone : kStoreFileError;
}

// A header that cannot be read is treated like an older form. The file is closed before conversion
// because the converters work by name, and it is reopened whatever they report, so the result may
// still carry another tag; ReadStoreIndex then finds nothing in it.
StoreIo OpenCurrentDataFile(const std::string& dataName, int kind) {
  auto open = [&] {
    StoreIo data = OpenStoreFile(dataName, kOpenReadWrite);
    return data.IsOpen() ? std::move(data) : OpenStoreFile(dataName, kOpenRead);
  };
  StoreIo data = open();
  unsigned char head[kTagHeaderSize];
  if (!data.IsOpen() || (data.ReadAt(0, head, kTagHeaderSize) && TagMatches(head, CurrentStoreTag(kind))))
    return data;
  data.Close();
  if (ConvertOlderStoreForms(kind, dataName)) g_storeConverted = true;
  return open();
}

bool TakeStoreConvertedFlag() {
  bool was = g_storeConverted;
  g_storeConverted = false;
  return was;
}

void ClearJournalCheckedFlags() { g_journalChecked.fill(false); }

bool JournalChecked(int kind) { return IsDayStoreKind(kind) && g_journalChecked[kind - kScheduleKind]; }

// The first call for a day kind returns true and later ones false until the flags are cleared;
// other kinds give false without touching the array.
bool MarkJournalChecked(int kind) {
  if (!IsDayStoreKind(kind)) return false;
  bool& flag = g_journalChecked[kind - kScheduleKind];
  bool first = !flag;
  flag = true;
  return first;
}

// Setting the same path again closes nothing. The path is moved last because the comparison and
// the closing call still need it.
void SetOpenCalendarBasePath(std::string basePath) {
  // Another calendar opens: the stores of the one before close.
  if (basePath != g_openCalendar) CloseOpenStoresExcept(basePath);
  g_openCalendar = std::move(basePath);
}
const std::string& OpenCalendarBasePath() { return g_openCalendar; }

}  // namespace store
