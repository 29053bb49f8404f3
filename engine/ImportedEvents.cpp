#include "engine/ImportedEvents.h"

#include <algorithm>

#include "engine/ImportUndo.h"
#include "engine/RepeatPatterns.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEngine.h"
#include "platform/maker/TimeSettings.h"
#include "store/OpenStore.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

// The series, each whole or not at all; the pattern file and the repeating-records file are
// saved once after the last. 1, or the failure that keeps the whole import out.
int AddSeries(const std::vector<CalendarEventRecord*>& records, std::vector<int>& results) {
  RepeatStore s;
  int r = OpenScheduleRepeatStore(s);
  if (r == 1) r = LoadRepeatPatterns(s);
  store::RepeatRecordFile recs;
  if (r == 1 && recs.OpenRecFile(store::RecFilePath(zn::DataFolder())) != 1) r = kRepeatFileError;
  bool added = false;
  if (r == 1) {
    s.recFile = &recs;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (!records[i]->repeatRule) continue;
      results[i] = AddEventSeries(s, *records[i]);
      added = added || results[i] == 1;
    }
    s.recFile = nullptr;
    if (added && (SaveRepeatPatterns(s) != 1 || recs.SaveRecFile() != 1)) r = kRepeatFileError;
  }
  recs.CloseRecFile();
  CloseRepeatStore(s);
  // The series were written through files of their own: the open store reads its index again.
  store::DropOpenStore(store::OpenCalendarBasePath(), store::kScheduleKind);
  return r;
}

}  // namespace

int AddImportedEvents(const std::vector<CalendarEventRecord*>& records, std::vector<int>& results) {
  results.assign(records.size(), kRepeatFileError);
  if (records.empty()) return 1;
  ImportUndo undo;
  if (undo.Begin(store::OpenCalendarBasePath(), zn::DataFolder()) != store::kStoreDone) return kRepeatFileError;
  int r = 1;
  if (std::any_of(records.begin(), records.end(), [](const CalendarEventRecord* e) { return e->repeatRule; }))
    r = AddSeries(records, results);
  // An import may come before any view has read a schedule day: the engine is made here then.
  if (r == 1 && !SlotEngineCreate()) r = kRepeatNoMemory;
  if (r == 1) {
    std::vector<CalendarEventRecord*> single;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (!records[i]->repeatRule) {
        single.push_back(records[i]);
        which.push_back(i);
      }
    std::vector<int> stored;
    AddEventsFromRecords(single, stored);
    for (std::size_t k = 0; k < which.size(); ++k) results[which[k]] = stored[k];
    r = undo.Commit() == store::kStoreDone ? 1 : kRepeatFileError;
  } else {
    undo.RollBack();
  }
  if (r != 1) {
    // Everything went back on the disk: the engine must not keep days that hold it.
    SlotEngineRelease();
    std::fill(results.begin(), results.end(), kRepeatFileError);
  }
  return r;
}
