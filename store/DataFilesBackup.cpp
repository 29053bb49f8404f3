/*
 * Copies a calendar's files into a new folder, compares each copy with its original, and can put
 * the originals back from them. DataFilesBackup fills a CalendarBackup whose two lists are paired
 * by index, and RestoreFromBackup walks those pairs, so it needs the record of an earlier backup.
 * The rest supports the upgrade itself: reading tag headers, reporting a failure, and remembering
 * in process-wide state which contents have failed.
 */
#include "store/DataFilesBackup.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "store/StoreFile.h"
#include "store/StoreIo.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <map>

namespace store {

namespace {

std::string g_lastMessage;

// Maps a data file's name to the key of the content that last failed. It lives in memory only, so
// a restarted program tries the upgrade again.
std::map<std::string, std::size_t>& FailedUpgrades() {
  static std::map<std::string, std::size_t> failed;
  return failed;
}

std::size_t ContentKey(std::string_view data, std::string_view journal) {
  // The shift makes the two hashes count differently: without it, swapping data and journal would
  // give the same key, and two equal texts would cancel to zero.
  return std::hash<std::string_view>{}(data) ^ (std::hash<std::string_view>{}(journal) << 1);
}

// "Backup 2026-12-17 021530", then " 2", " 3"... when a folder of that name is there already.
bool MakeBackupFolder(const std::string& parent, std::string& folder) {
  std::string name = LoadStoreText(RID_STRING(50099), 64);
  if (name.empty()) name = "Backup";
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, " %Y-%m-%d %H%M%S", &local);
  const std::string stem = sys::JoinPath(parent.empty() ? "." : parent, name + stamp);
  // A failed creation is retried under the next number only if something already has that name. If
  // nothing is there, the cause lies elsewhere and another number would not help.
  for (int n = 1; n < 1000; ++n) {
    folder = n == 1 ? stem : stem + " " + std::to_string(n);
    if (sys::CreateFolder(folder)) return true;
    if (!sys::PathExists(folder)) return false;
  }
  return false;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::string x, y;
  // A file that cannot be read counts as different, so a backup fails on it and a restore tries to
  // rewrite it.
  return sys::ReadWholeFile(a, x) && sys::ReadWholeFile(b, y) && x == y;
}

}  // namespace

std::vector<std::string> CalendarFilesToBackUp(const std::string& basePath) {
  std::vector<std::string> files;
  for (int kind : kStoreKindList) {
    std::string data, journal;
    if (!StoreFileNames(&data, &journal, basePath, kind)) continue;
    for (const std::string& f : {data, journal})
      if (sys::FileExists(f)) files.push_back(f);
  }
  std::string repeat = LoadStoreText(RID_STRING(4365), 64);
  if (!repeat.empty()) {
    // This file is looked up in the calendar's folder and not by its base path, so calendars in
    // one folder share it.
    repeat = sys::JoinPath(sys::ParentFolder(basePath), repeat);
    if (sys::FileExists(repeat)) files.push_back(repeat);
  }
  return files;
}

bool DataFilesBackup(const std::string& basePath, CalendarBackup& backup, const std::vector<std::string>& extraFiles) {
  backup = CalendarBackup{};
  if (!MakeBackupFolder(sys::ParentFolder(basePath), backup.folder)) return false;
  std::vector<std::string> files = CalendarFilesToBackUp(basePath);
  // Extras are compared with the list by exact path text, which keeps a file already gathered from
  // being copied twice.
  for (const std::string& extra : extraFiles)
    if (!extra.empty() && sys::FileExists(extra) && std::find(files.begin(), files.end(), extra) == files.end())
      files.push_back(extra);
  for (const std::string& original : files) {
    const std::string copy = sys::JoinPath(backup.folder, sys::FileNamePart(original));
    // A pair is recorded only after its copy has matched, so even after a false return the lists
    // have equal length and hold only verified copies.
    if (!sys::CopyFilePath(original, copy, false) || !SameBytes(original, copy)) return false;
    backup.originals.push_back(original);
    backup.copies.push_back(copy);
  }
  return true;
}

bool RestoreFromBackup(const CalendarBackup& backup) {
  bool all = true;
  for (std::size_t i = 0; i < backup.originals.size(); ++i) {
    if (SameBytes(backup.originals[i], backup.copies[i])) continue;
    std::string bytes;
    // One failure does not end the loop; the remaining files are still put back.
    if (!sys::ReadWholeFile(backup.copies[i], bytes) || !sys::ReplaceFileAtomically(backup.originals[i], bytes))
      all = false;
  }
  return all;
}

void ReportUpgradeFailure(int messageId, const std::string& basePath, const std::string& backupFolder) {
  std::string text = LoadStoreText(messageId, 512);
  auto put = [&](const char* mark, const std::string& value) {
    // Only the first occurrence of a mark is replaced, and the 2 is the mark's length. A text
    // without the mark stays as it is.
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, 2, value);
  };
  put("%1", basePath);
  put("%2", backupFolder);
  if (CurrentStoreHooks().showUpgradeMessage) CurrentStoreHooks().showUpgradeMessage(text);
  else g_lastMessage = text;
}

std::string ReadTagHeader(const std::string& dataName) {
  std::string head(26, '\0');
  StoreIo file = OpenStoreFile(dataName, kOpenRead);
  // A file shorter than 26 bytes gives an empty string, not a partial header.
  if (!file.IsOpen() || !file.ReadAt(0, head.data(), head.size())) return {};
  return head;
}

bool UpgradeFailedBefore(const std::string& dataName, std::string_view data, std::string_view journal) {
  auto it = FailedUpgrades().find(dataName);
  return it != FailedUpgrades().end() && it->second == ContentKey(data, journal);
}

void RememberFailedUpgrade(const std::string& dataName, std::string_view data, std::string_view journal) {
  // Overwrites the earlier key, so only the latest failed content of each file is recognised.
  FailedUpgrades()[dataName] = ContentKey(data, journal);
}

std::string TakeUpgradeMessage() {
  std::string text;
  // The swap empties the kept message, so each report is handed out once.
  text.swap(g_lastMessage);
  return text;
}

}  // namespace store
