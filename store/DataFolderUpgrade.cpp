#include "store/DataFolderUpgrade.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "store/CalendarStore.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/OlderDayFileConversion.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

#include <vector>

namespace store {

namespace {

struct PendingWrite {
  std::string path;
  std::string bytes;
};

// The base path of a schedule data file: its name less the schedule's name and extension.
bool BasePathOf(const std::string& dataName, std::string& basePath) {
  std::string suffix;
  StoreFileNames(&suffix, nullptr, "", kScheduleKind);
  if (dataName.size() < suffix.size() || dataName.compare(dataName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  basePath = dataName.substr(0, dataName.size() - suffix.size());
  return true;
}

bool TagIs(const std::string& header, const std::string& tag) {
  return !header.empty() && TagMatches(reinterpret_cast<const unsigned char*>(header.data()), tag);
}

// The calendar's own day stores still in their older form, converted.
bool ConvertDayStores(const std::string& basePath, std::vector<PendingWrite>& writes, std::vector<int>& kinds,
                      std::string& error) {
  for (int kind : {kCallsKind, kDayListKind, kToDoKind}) {
    std::string dataName, journalName;
    if (!StoreFileNames(&dataName, &journalName, basePath, kind) || !sys::FileExists(dataName)) continue;
    if (!TagIs(ReadTagHeader(dataName), OlderStoreTag(kind))) continue;  // current ones stay byte for byte
    std::string data, journal, converted;
    if (!sys::ReadWholeFile(dataName, data) ||
        (sys::FileExists(journalName) && !sys::ReadWholeFile(journalName, journal)))
      return error = "a day store of the calendar cannot be read", false;
    if (!ConvertOlderDayFileBytes(kind, data, journal, converted, error)) return false;
    writes.push_back({dataName, std::move(converted)});
    kinds.push_back(kind);
  }
  return true;
}

}  // namespace

bool HasIntermediateTag(const std::string& dataName) {
  return TagIs(ReadTagHeader(dataName), LoadStoreText(kScheduleUpgradeTagId, 9));
}

bool UpgradeDataFolder(const std::string& dataName, const StoredDaysRewriter& rewriteDays) {
  std::string basePath;
  if (!BasePathOf(dataName, basePath) || !HasIntermediateTag(dataName)) return false;
  const CalendarStorePaths paths = CalendarStorePathsFor(basePath);
  // An earlier run of the upgrade that was killed left its temporaries beside the files it writes.
  for (const std::string& path : {paths.periods, paths.repeat, paths.nameList, paths.calendar})
    sys::RemoveStaleTemporaries(path);
  std::string data, journal;
  if (!sys::ReadWholeFile(paths.calendar, data)) return false;
  if (sys::FileExists(paths.journal) && !sys::ReadWholeFile(paths.journal, journal)) return false;
  if (UpgradeFailedBefore(dataName, data, journal)) return false;
  auto fail = [&](int messageId, const std::string& folder) {
    RememberFailedUpgrade(dataName, data, journal);
    ReportUpgradeFailure(messageId, basePath, folder);
    return false;
  };

  // Everything new is made before anything is touched.
  std::string error;
  std::vector<PendingWrite> writes;
  std::vector<int> kinds;
  CalendarStoreOutput out;
  bool ok = true;
  {
    CalendarStore calendar;
    ok = calendar.Read(paths, error) && calendar.Build(out, error);
  }
  ok = ok && ConvertDayStores(basePath, writes, kinds, error);
  ok = ok && (!rewriteDays || rewriteDays(out.calendar, error));
  CalendarBackup backup;
  if (!DataFilesBackup(basePath, backup, {paths.periods, paths.nameList})) return fail(RID_STRING(13643), backup.folder);
  if (!ok) return fail(RID_STRING(13642), backup.folder);

  if (out.periods) writes.push_back({paths.periods, *out.periods});
  if (out.repeat) writes.push_back({paths.repeat, *out.repeat});
  if (out.nameList) writes.push_back({paths.nameList, *out.nameList});
  writes.push_back({paths.calendar, out.calendar});  // last: until it is in place the upgrade runs again
  DropOpenStore(basePath, kScheduleKind);
  for (int kind : kinds) DropOpenStore(basePath, kind);
  for (const PendingWrite& w : writes) {
    // The journals stay as they are: no entry of a new file points into them.
    if (!sys::ReplaceFileAtomically(w.path, w.bytes)) {
      RestoreFromBackup(backup);
      return fail(RID_STRING(13642), backup.folder);
    }
  }
  return true;
}

}  // namespace store
