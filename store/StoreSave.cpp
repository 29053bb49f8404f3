#include "store/StoreSave.h"

#include "store/DayRecordRepair.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreFlush.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/StoreReplace.h"
#include "store/StoreSpace.h"

#include <strings.h>

#include <algorithm>
#include <new>

namespace store {

namespace {
// Saving and reverting change the files under the open stores: their cached state goes.
struct DropOpenStoresAfter {
  DropOpenStoresAfter(std::string a, std::string b, int kind) : first(std::move(a)), second(std::move(b)), kind(kind) {}
  ~DropOpenStoresAfter() {
    DropOpenStore(first, kind);
    DropOpenStore(second, kind);
  }
  std::string first, second;
  int kind;
};

constexpr int kFirstKeptYear = 80;
constexpr int kLastKeptYear = 129;

// Copies a whole file's bytes to `target`, replacing it atomically.
bool CopyStoreFile(const std::string& source, const std::string& target) {
  StoreIo in = OpenStoreFile(source, kOpenRead);
  std::string bytes;
  std::int64_t size = in.Size();
  return in.IsOpen() && size >= 0 && in.ReadTextAt(0, static_cast<std::size_t>(size), bytes) &&
         ReplaceStoreFile(target, bytes);
}

void AppendEntry(std::string& out, const DayEntry& entry, std::size_t at) {
  EncodeDayEntry(entry, reinterpret_cast<unsigned char*>(out.data()) + at);
}

// Appends the year's block and the records it keeps to `out`, giving the block new offsets.
void MergeYearBlock(int kind, std::int32_t blockOffset, const StoreIo& data, const StoreIo& journal,
                    std::string& out) {
  const int count = DaysPerYearBlock(kind);
  std::string block;
  (void)data.ReadTextAt(blockOffset, static_cast<std::size_t>(count) * kDayEntrySize, block);
  const std::size_t placeholder = out.size();
  out.append(static_cast<std::size_t>(count) * kDayEntrySize, '\0');
  std::string text;
  for (int i = 0; i < count; ++i) {
    DayEntry entry = DecodeDayEntry(reinterpret_cast<const unsigned char*>(block.data()) + i * kDayEntrySize);
    bool kept = false;
    if (entry.pending) {
      RecordCheck journalCopy = CheckStoredDayRecord(journal, entry, false, &text);
      if (journalCopy == RecordCheck::Sound) {
        kept = true;
      } else if (journalCopy == RecordCheck::Damaged) {
        // The newer record is lost; the day falls back to its last saved record.
        kept = CheckStoredDayRecord(data, entry, true, &text) == RecordCheck::Sound;
      }
    } else {
      RecordCheck saved = CheckStoredDayRecord(data, entry, true, &text);
      kept = saved == RecordCheck::Sound;
    }
    DayEntry merged;
    merged.dataOffset = static_cast<std::int32_t>(out.size());
    if (kept) {
      merged.dataLength = static_cast<std::int32_t>(text.size());
      out += text;
    }
    AppendEntry(out, merged, placeholder + static_cast<std::size_t>(i) * kDayEntrySize);
  }
}

enum class BuildResult { Built, FileError, NoSpace };

BuildResult BuildMergedFile(const std::string& dataName, const std::string& journalName,
                            const std::string& targetName, int kind, std::string& out) {
  StoreIo data = OpenStoreFile(dataName, kOpenRead);
  StoreIo journal = OpenStoreFile(journalName, kOpenRead);
  if (!data.IsOpen() || !journal.IsOpen()) return BuildResult::FileError;
  std::int64_t dataSize = data.Size(), journalSize = journal.Size();
  if (dataSize < 0 || journalSize < 0) return BuildResult::NoSpace;
  YearDirectory dir;
  if (ReadStoreIndex(data, kind, dir) != kStoreDone) return BuildResult::FileError;

  out = BuildTagHeader(CurrentStoreTag(kind));
  out.resize(kFirstBlockOffset);
  YearDirectory merged;
  YearDirectory seen;
  for (int i = 0; i < kYearCount; ++i) {
    const auto& e = dir.entries[i];
    // Only 1980-2029 are kept; an entry whose block is not in the file, or a second entry of
    // one year, holds nothing readable.
    if (e.yearKey < kFirstKeptYear || e.yearKey > kLastKeptYear || seen.Find(e.yearKey) >= 0 ||
        !YearBlockInFile(dataSize, e.offset, kind))
      continue;
    seen.entries[i].yearKey = e.yearKey;
    merged.entries[i] = {e.yearKey, static_cast<std::int32_t>(out.size())};
    MergeYearBlock(kind, e.offset, data, journal, out);
    if (out.size() > static_cast<std::size_t>(INT32_MAX)) return BuildResult::FileError;
  }
  EncodeYearDirectory(merged, reinterpret_cast<unsigned char*>(out.data()) + kDirectoryOffset);
  // The merged file is built in memory, so the space it needs is known exactly: usually a
  // fraction of the data file and journal together.
  if (!DriveHasRoomFor(targetName, {{0, static_cast<std::int64_t>(out.size())}})) return BuildResult::NoSpace;
  return BuildResult::Built;
}
}  // namespace

namespace {

int SaveStore(const std::string& sourceBase, const std::string& targetBase, int kind, bool keepSource) {
  std::string dataS, journalS, dataT, journalT;
  if (!StoreFileNames(&dataS, &journalS, sourceBase, kind) ||
      !StoreFileNames(&dataT, &journalT, targetBase, kind))
    return kStoreFileError;
  const bool same = sourceBase == targetBase;
  (void)FlushDueStoreJournals();
  const DropOpenStoresAfter dropped(sourceBase, targetBase, kind);
  for (;;) {
    std::string failedName = dataT;
    // A file that cannot be looked at is neither there nor absent: the save must not report
    // success while the unsaved days are still only in the journal.
    const FileState journalState = StoreFileState(journalS);
    const FileState dataState = StoreFileState(dataS);
    if (journalState == FileState::Unknown || dataState == FileState::Unknown) return kStoreFileError;
    const bool hasJournal = journalState == FileState::Present;
    const bool hasData = dataState == FileState::Present;
    if (!hasJournal || !hasData) {
      // Nothing to merge. A journal without its data file holds no reachable record.
      bool ok = true;
      if (!same) {
        ok = hasData ? CopyStoreFile(dataS, dataT)
                     : !IsDayStoreKind(kind) || CreateEmptyIndexFile(dataT, kind) == kStoreDone;
      }
      if (ok) {
        if (hasJournal && !hasData && !keepSource) {
          (void)StoreFileAction(journalS, kOpenDelete);
          ForgetStoreWrites(journalS);
        }
        return kStoreDone;
      }
      // A retry is offered only for a drive without room: any other failure is the file's, and
      // asking again would never end it.
      const std::int64_t needed = hasData ? std::max<std::int64_t>(0, StoreFileSize(dataS)) : kFirstBlockOffset;
      if (DriveHasFreeSpace(dataT, needed)) return kStoreFileError;
    } else {
      std::string merged;
      BuildResult built;
      try {
        built = BuildMergedFile(dataS, journalS, dataT, kind, merged);
      } catch (const std::bad_alloc&) {
        return kStoreNoMemory;
      }
      if (built == BuildResult::FileError) return kStoreFileError;
      if (built == BuildResult::Built) {
        // The new file takes the data file's name in one step; the journal goes only after.
        if (!ReplaceStoreFile(dataT, merged)) return kStoreFileError;
        if (same) {
          (void)StoreFileAction(journalS, kOpenDelete);
          ForgetStoreWrites(journalS);
          return kStoreDone;
        }
        return keepSource ? kStoreDone : DiscardPendingChanges(sourceBase, kind);
      }
    }
    if (!RetryAfterLowSpace(failedName)) return kStoreNoSpace;
  }
}

}  // namespace

int SaveStoreFiles(const std::string& sourceBase, const std::string& targetBase, int kind) {
  return SaveStore(sourceBase, targetBase, kind, false);
}

int CopyStoreFiles(const std::string& sourceBase, const std::string& targetBase, int kind) {
  if (sourceBase == targetBase) return kStoreBadArgument;
  return SaveStore(sourceBase, targetBase, kind, true);
}

int DiscardPendingChanges(const std::string& basePath, int kind) {
  std::string dataName, journalName;
  if (!StoreFileNames(&dataName, &journalName, basePath, kind)) return kStoreFileError;
  const DropOpenStoresAfter dropped(basePath, basePath, kind);
  const FileState dataState = StoreFileState(dataName);
  if (dataState == FileState::Unknown) return kStoreFileError;
  if (dataState == FileState::Present && IsDayStoreKind(kind)) {
    StoreIo data = OpenStoreFile(dataName, kOpenReadWrite);
    if (!data.IsOpen()) return kStoreFileError;
    YearDirectory dir;
    if (ReadStoreIndex(data, kind, dir) == kStoreDone) {
      std::int64_t size = data.Size();
      bool dirChanged = false;
      const int count = DaysPerYearBlock(kind);
      for (auto& e : dir.entries) {
        if (e.yearKey == 0 || e.offset == 0 || !YearBlockInFile(size, e.offset, kind)) {
          if (e.yearKey != 0 || e.offset != 0) dirChanged = true;
          e = {};
          continue;
        }
        std::string block;
        if (!data.ReadTextAt(e.offset, static_cast<std::size_t>(count) * kDayEntrySize, block))
          return kStoreFileError;
        if (ClearPendingEntries(block, count) && !data.WriteAt(e.offset, block.data(), block.size()))
          return kStoreFileError;
      }
      if (dirChanged) {
        unsigned char raw[kDirectorySize];
        EncodeYearDirectory(dir, raw);
        if (!data.WriteAt(kDirectoryOffset, raw, kDirectorySize)) return kStoreFileError;
      }
    }
  }
  const FileState journalState = StoreFileState(journalName);
  if (journalState == FileState::Unknown) return kStoreFileError;
  if (journalState == FileState::Present && StoreFileAction(journalName, kOpenDelete) != 1) return kStoreFileError;
  ForgetStoreWrites(journalName);
  return kStoreDone;
}

// The pending entries are cleared together with their journal: an entry left pointing at a
// deleted journal would read whatever a later journal holds at that offset. A store whose
// entries cannot be cleared keeps its journal, so its entries stay true.
int DeleteStoreJournals() {
  for (int kind : {kScheduleKind, kCallsKind, kDayListKind, kToDoKind})
    (void)DiscardPendingChanges(OpenCalendarBasePath(), kind);
  // The calendar closes: its stores' descriptors go with it.
  CloseOpenStores();
  return kStoreDone;
}

int CheckStoreDiskSpace(const std::string& path) {
  std::int64_t total = 0;
  for (int kind : kStoreKindList) {
    std::string dataName;
    if (StoreFileNames(&dataName, nullptr, OpenCalendarBasePath(), kind))
      total += std::max<std::int64_t>(0, StoreFileSize(dataName));
  }
  return DriveHasFreeSpace(path, total) ? 1 : 0;
}

int CheckStoreFilesWritable(const std::string& basePath) {
  for (int kind : kStoreKindList) {
    std::string dataName, journalName;
    if (!StoreFileNames(&dataName, &journalName, basePath, kind)) continue;
    // A day store's journal is read and written with its data file: one that cannot be opened
    // would leave the pane of that store without its rows.
    for (const std::string* name : {&dataName, &journalName}) {
      if (name->empty() || (name == &journalName && !IsDayStoreKind(kind))) continue;
      const FileState state = StoreFileState(*name);
      if (state == FileState::Unknown) return 0;
      if (state == FileState::Present && !OpenStoreFile(*name, kOpenReadWrite).IsOpen()) return 0;
    }
  }
  return 1;
}

int CopyPeriodAndPatternFiles(const std::string& targetBase, const std::string& sourceBase) {
  if (::strcasecmp(targetBase.c_str(), sourceBase.c_str()) == 0) return 1;
  int result = 1;
  for (int kind : {kPeriodsKind, kRepeatPatternsKind}) {
    std::string source, target;
    StoreFileNames(&source, nullptr, sourceBase, kind);
    StoreFileNames(&target, nullptr, targetBase, kind);
    if (StoreFileExists(source)) {
      if (!CopyStoreFile(source, target)) result = 0;
    } else if (StoreFileExists(target) && StoreFileAction(target, kOpenDelete) != 1) {
      result = 0;
    }
  }
  return result;
}

}  // namespace store
