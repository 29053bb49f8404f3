// Repeat patterns: the rule, exception items and series text of each repeating series of the
// schedule, calls and day list, held in a RepeatStore while a dialog or writer works on them, and
// the pattern file of the calendar (store kind 13058) they live in:
//
//   0 tag (string 13266, NULs after it; 26 bytes) | 26 int16 n (at most 480)
//   28 n x {int16 kind, uint16 length, int32 offset} | the patterns:
//   RepeatRule (50), int32 m, m x 20 exception items, series text (no NUL); length 54 + 20m + text
//
// A file that is not read whole is refused and never rewritten; it is rewritten only through
// atomic replacement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CalendarEventRecord.h"
#include "store/DayRecord.h"
#include "store/RepeatRule.h"
#include "store/StoreIo.h"

inline constexpr int kMaxRepeatPatterns = 480;
inline constexpr std::int16_t kPatternStored = 2;
inline constexpr std::int16_t kPatternDeleted = 3;

// Results of the repeat operations (shown by ReportRepeatError).
enum RepeatCode : int {
  kRepeatNoMemory = -1,
  kRepeatFileError = -2,
  kRepeatBadArguments = -3,
  kRepeatBadInterval = -6,
  kRepeatTooMany = -7,
  kRepeatEndBeforeStart = -8,
  kRepeatNoWeek = -9,
  kRepeatNoDay = -10,
  kRepeatNoWeekday = -11,
  kRepeatNoSubject = -13,
  kRepeatNoSelection = -14,
  kRepeatNoOccurrence = -15,
  kRepeatDuplicate = -16,
  kRepeatEndTimeBeforeStart = -17,
  kRepeatDeleteCancelled = -18,
  kRepeatChangeRefused = -19,
  kRepeatNoSpace = -99,
};

struct RepeatSeriesEntry {
  std::int16_t entryKind = 0;
  std::int16_t state = kPatternStored;
  std::string text;  // the series text: the slot field every occurrence receives
};

struct RepeatUndoLog;
namespace store {
class RepeatRecordFile;
}

struct RepeatStore {
  std::vector<RepeatSeriesEntry> entries;
  std::vector<store::RepeatRule> rules;
  std::vector<std::vector<store::RepeatException>> exceptions;  // per pattern
  store::StoreIo dataFile;
  store::StoreIo journalFile;
  int entryKind = 0;
  std::string basePath;
  store::DayBlocks dayBlocks;
  // Set when the pattern file could not be read whole: nothing may be added or saved then.
  bool patternsRefused = false;
  // While set, the writer visits only the dates from this time on.
  TimeValue windowFrom = 0;
  // While set, the days each successful write changed are logged here, so that an operation of
  // several writes can put them all back.
  RepeatUndoLog* undo = nullptr;
  // While set, new schedule series go into this open repeating-records file, which its owner
  // saves once for all of them (an import), not into the file on disk one rewrite each.
  store::RepeatRecordFile* recFile = nullptr;

  int Count() const { return static_cast<int>(rules.size()); }
  void Append(const store::RepeatRule& rule, RepeatSeriesEntry entry);
  void RemoveLast();
};

int OpenRepeatStore(RepeatStore& store, const std::string& basePath, int kind);
int OpenScheduleRepeatStore(RepeatStore& store);
void CloseRepeatStore(RepeatStore& store);

std::string PatternFilePath(const std::string& basePath);
// 1 (also with no file: no patterns), -2 for a file that cannot be opened or is not whole.
int LoadRepeatPatterns(RepeatStore& store);
// 1, -2 when the file cannot be written or the patterns were not read whole (the old file stays).
int SaveRepeatPatterns(const RepeatStore& store);

int SameRule(const store::RepeatRule& a, const store::RepeatRule& b);
int SameSeriesText(const RepeatSeriesEntry& a, const RepeatSeriesEntry& b);
// 1 when a pattern of the store other than `skip` equals the entry (-1: none skipped).
int IsDuplicateSeries(const RepeatStore& store, const store::RepeatRule& rule, const RepeatSeriesEntry& entry);
int FindSeriesById(const RepeatStore& store, std::uint32_t id);
int SeriesHasExceptions(const RepeatStore& store, int index);

// Imported events.
int RuleFromEventRecord(const CalendarEventRecord* record, store::RepeatRule* rule);
TimeValue RepeatEndDate(const CalendarEventRecord& record);
int BuildEventFieldFromRecord(const CalendarEventRecord& record, std::string* text);
int BuildEventSeriesEntry(const CalendarEventRecord& record, RepeatSeriesEntry* entry);
