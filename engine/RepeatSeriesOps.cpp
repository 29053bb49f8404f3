/*
 * Adds a series to a store or replaces one, refusing bad input before anything is written. A
 * change runs the writer twice, first with the old pattern marked deleted and then with the new
 * one in its place, while an undo log collects the days touched. If either pass or the record file
 * fails, the saved pattern and the logged days are put back.
 */
#include "engine/RepeatSeriesOps.h"

#include "engine/RepeatWriter.h"
#include "store/StoreKinds.h"

int AddSeriesToStore(void* window, RepeatStore& s, const store::RepeatRule& rule, RepeatSeriesEntry entry,
                     bool subjectEmpty) {
  if (subjectEmpty) return kRepeatNoSubject;
  if (s.Count() >= kMaxRepeatPatterns) return kRepeatTooMany;
  if (s.patternsRefused) return kRepeatFileError;
  // The duplicate check compares states too, so the state has to be set before it.
  entry.state = kPatternStored;
  if (IsDuplicateSeries(s, rule, entry)) return kRepeatDuplicate;
  return AppendSeriesWhole(window, s, rule, std::move(entry));
}

int ChangeSeriesInStore(void* window, RepeatStore& s, int index, store::RepeatRule rule, RepeatSeriesEntry entry,
                        bool subjectEmpty) {
  if (subjectEmpty) return kRepeatNoSubject;
  if (index < 0 || index >= s.Count()) return kRepeatNoSelection;
  if (s.patternsRefused) return kRepeatFileError;
  entry.state = kPatternStored;
  if (IsDuplicateSeries(s, rule, entry)) return kRepeatDuplicate;
  rule.seriesId = s.rules[index].seriesId;
  std::vector<TimeValue> dates;
  // The new rule is expanded before the old occurrences are touched, so one without dates is
  // refused with the store unchanged.
  const int expanded = ExpandRepeatDates(rule, dates);
  if (expanded != 1) return expanded == 0 ? kRepeatNoOccurrence : expanded;
  if (dates.empty()) return kRepeatNoOccurrence;
  const store::RepeatRule oldRule = s.rules[index];
  const RepeatSeriesEntry oldEntry = s.entries[index];
  const std::vector<store::RepeatException> oldItems = s.exceptions[index];
  RepeatUndoLog log;
  s.undo = &log;
  s.entries[index].state = kPatternDeleted;
  int r = WriteSeriesOccurrences(window, s, index);
  // Removing may find nothing and give 0, which is fine; the second pass must write at least one
  // occurrence, so there 0 becomes an error.
  if (r >= 0) {
    s.rules[index] = rule;
    s.rules[index].exceptionCount = 0;
    s.entries[index] = std::move(entry);
    s.exceptions[index].clear();
    r = WriteSeriesOccurrences(window, s, index);
    if (r >= 1) r = PutSeriesInRecFile(s, index);
    else if (r == 0) r = kRepeatNoOccurrence;
  }
  // The log is a local object, so the store must not keep pointing at it.
  s.undo = nullptr;
  if (r < 1) {
    // Every day goes back as it was, old occurrences included, and so does the pattern.
    s.rules[index] = oldRule;
    s.entries[index] = oldEntry;
    s.exceptions[index] = oldItems;
    PutBackRepeatDays(s, log);
    return r;
  }
  return 1;
}
