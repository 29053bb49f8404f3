/*
 * Holds a calendar's files in memory so that they can be put back. CalendarFilePaths lists the
 * paths, and the constructor pairs each with its bytes, or with nothing when no such file exists.
 * Restore then walks that list against the disk and goes on after a failure.
 */
#include "calendar/files/CalendarFilesSnapshot.h"

#include "calendar/rules/PlannerIni.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace calfiles {

std::vector<std::string> CalendarFilePaths(const std::string& basePath) {
  std::vector<std::string> files;
  if (basePath.empty()) return files;
  for (int kind : store::kStoreKindList) {
    std::string data, journal;
    if (!store::StoreFileNames(&data, &journal, basePath, kind)) continue;
    files.push_back(data);
    files.push_back(journal);
  }
  files.push_back(cal::CalendarSuffixFilePath(basePath));
  return files;
}

CalendarFilesSnapshot::CalendarFilesSnapshot(const std::string& basePath) {
  for (const std::string& path : CalendarFilePaths(basePath)) {
    if (!sys::FileExists(path)) {
      files_.emplace_back(path, std::nullopt);
      continue;
    }
    std::string bytes;
    // The entry is added even after a failed read, so Restore is only for a snapshot whose Taken
    // is true.
    if (!sys::ReadWholeFile(path, bytes)) taken_ = false;
    files_.emplace_back(path, std::move(bytes));
  }
}

bool CalendarFilesSnapshot::Restore() const {
  bool ok = true;
  for (const auto& [path, bytes] : files_) {
    const bool there = sys::FileExists(path);
    if (!bytes) {
      if (there && !sys::DeleteFilePath(path)) ok = false;
      continue;
    }
    std::string now;
    // Unchanged files are skipped, so they need no write that could fail.
    if (there && sys::ReadWholeFile(path, now) && now == *bytes) continue;
    if (!sys::ReplaceFileAtomically(path, *bytes)) ok = false;
  }
  return ok;
}

}  // namespace calfiles
