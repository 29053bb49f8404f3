// Shared set-up of the planner store tests: a private temporary folder with its own HOME and
// XDG folders, a calendar base path inside it, and small day builders.
#pragma once

#include "tests/support/UserFolders.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"
#include "store/DayRecord.h"
#include "platform/maker/TimeTypes.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace planner_test {

class TempCalendar {
 public:
  TempCalendar() {
    char pattern[] = "/tmp/hv-store-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(folder_);
    zn::TimeLibraryConfig config;
    config.systemZone = "UTC";
    config.cityFile = folder_ + "/no-cities.dat";
    zn::ConfigureTimeLibrary(config);
    base_ = folder_ + "/Cal";
    store::ClearJournalCheckedFlags();
    store::SetFreeSpaceProbeForTesting({});
    store::SetBlockSizeForTesting(0);
    store::SetOpenCalendarBasePath(base_);
  }
  ~TempCalendar() {
    store::SetFreeSpaceProbeForTesting({});
    store::SetBlockSizeForTesting(0);
    store::SetStoreWriteFailureForTesting({});
    store::SetStoreStatFailureForTesting({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  const std::string& base() const { return base_; }
  const std::string& folder() const { return folder_; }
  std::string DataName(int kind) const {
    std::string name;
    store::StoreFileNames(&name, nullptr, base_, kind);
    return name;
  }
  std::string JournalName(int kind) const {
    std::string name;
    store::StoreFileNames(nullptr, &name, base_, kind);
    return name;
  }

 private:
  std::string folder_;
  std::string base_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A local noon of a date, the way the panes hand days to the store.
inline TimeValue Noon(int year, int month, int day) {
  TimeFields f{};
  f.tm_year = year - 1900;
  f.tm_mon = month - 1;
  f.tm_mday = day;
  f.tm_hour = 12;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// An empty day with `text` as the content of one slot field (words are not needed by the
// day-record layer, which only counts TABs).
inline store::DayBlocks DayWith(int slot, const std::string& text) {
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kCallsKind);
  std::string& block = blocks[static_cast<std::size_t>(slot / 12)];
  std::size_t at = 0;
  for (int i = 0; i < slot % 12; ++i) at = block.find('\t', at) + 1;
  block.insert(at, text);
  return blocks;
}

inline store::DayEntry EntryAt(const std::string& fileBytes, std::size_t blockOffset, int index) {
  return store::DecodeDayEntry(reinterpret_cast<const unsigned char*>(fileBytes.data()) + blockOffset +
                               static_cast<std::size_t>(index) * store::kDayEntrySize);
}

inline store::YearDirectory DirectoryOf(const std::string& fileBytes) {
  return store::DecodeYearDirectory(reinterpret_cast<const unsigned char*>(fileBytes.data()) +
                                    store::kDirectoryOffset);
}

// A day read without the open store's cache: the files opened afresh (the data file for reading
// only, so the read changes nothing), the directory and entry read from them.
inline int ReadDayUncached(const std::string& base, std::int32_t dateOrKey, store::DayBlocks& blocks, int kind,
                           bool preferJournal) {
  std::string dataName, journalName;
  store::StoreFileNames(&dataName, &journalName, base, kind);
  store::StoreIo data = store::OpenStoreFile(dataName, store::kOpenRead);
  store::StoreIo journal = store::OpenStoreFile(journalName, store::kOpenRead);
  if (!data.IsOpen()) {
    store::ClearDayRecord(blocks, kind);
    return store::StoreFileExists(dataName) ? store::kStoreFileError : store::kStoreNothing;
  }
  return store::ReadDayBlocks(data, journal.IsOpen() ? &journal : nullptr, dateOrKey, blocks, kind, true,
                              preferJournal);
}

}  // namespace planner_test
