#include "engine/CalendarFiles.h"

#include "engine/ImportUndo.h"

#include "platform/sys/AtomicFile.h"
#include "store/DayRecordRepair.h"
#include "store/OpenStore.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

int OpenCalendarFiles(const std::string& basePath, store::StoreIo* data, store::StoreIo* journal) {
  // Another calendar's files: the open stores of the one before close. This calendar's open
  // schedule store forgets what it knew, as these files may be made or repaired here.
  store::CloseOpenStoresExcept(basePath);
  store::DropOpenStore(basePath, store::kScheduleKind);
  std::string dataName, journalName;
  if (!store::StoreFileNames(&dataName, &journalName, basePath, store::kScheduleKind)) return store::kStoreFileError;
  sys::RemoveStaleTemporaries(dataName);  // left by rewrites that a crash cut short
  RecoverKilledImport(basePath);          // and an import cut short is put back
  const bool existed = store::StoreFileExists(dataName);
  *data = store::OpenOrCreateStoreFile(dataName);
  if (!data->IsOpen()) return store::kStoreFileError;
  if ((!existed || data->Size() == 0) && store::WriteCalendarHeader(*data) != store::kStoreDone) {
    data->Close();
    return store::kStoreFileError;
  }
  const bool journalExisted = store::StoreFileExists(journalName);
  *journal = store::OpenOrCreateStoreFile(journalName);
  if (!journal->IsOpen()) {
    data->Close();
    return store::kStoreFileError;
  }
  // A journal made afresh must not inherit day entries that pointed into a lost one.
  if (!journalExisted && store::ResetStalePendingEntries(*data, store::kScheduleKind) < 0) {
    data->Close();
    journal->Close();
    return store::kStoreFileError;
  }
  return store::kStoreDone;
}

int CalendarFileOpen(store::StoreIo* data) {
  if (!data || !data->IsOpen()) return 0;
  store::YearDirectory dir;
  const int r = store::ReadStoreIndex(*data, store::kScheduleKind, dir);
  return r == store::kStoreDone ? 1 : 0;
}
