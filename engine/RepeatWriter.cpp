/*
 * Expands a repeat rule into dates and puts one occurrence on each, or takes it out again, keeping
 * the pattern tables, the exception items and the series record in step. WriteSeriesOccurrences is
 * the centre: AppendSeriesWhole runs it on a stored pattern to add, DeleteSeriesByIndex marks the
 * pattern deleted and runs it to remove. Schedule days pass through the shared slot engine, so a
 * day is read, changed and written before the next one is read; calls and day-list days are edited
 * as text blocks. The schedule entry points open the store, load the patterns, work, save and
 * close, in that order.
 */
#include "engine/RepeatWriter.h"

#include <algorithm>
#include <memory>

#include "engine/DayRecordCodec.h"
#include "engine/EventRepeatRule.h"
#include "engine/OneDayEventIO.h"
#include "engine/RepeatEntryPoints.h"
#include "engine/SlotEngine.h"
#include "engine/SlotEvent.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/CodePage.h"
#include "store/CalItem.h"
#include "store/RecordFields.h"
#include "store/RepeatExpansion.h"
#include "store/RepeatRecordFile.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace {

// Empty until SetFullDayAnswerer is called and shared by all stores; it is tested before use
// because calling an empty std::function throws.
std::function<int(void*, TimeValue)> g_fullDayAnswerer;

// Tested in the sixth word of a record, so that an ordinary entry with the same subject is not
// taken for an occurrence.
constexpr std::uint32_t kStoreRepeatMark = 0x1000000u;
constexpr int kAllParts = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

// Switches the conversion zone to a rule's zone and back to the home zone, whatever happens.
class ConversionZoneSwitch {
 public:
  explicit ConversionZoneSwitch(std::int32_t zoneId) {
    // Zone 0 and the home zone need no switch. switched_ is set only when the switch succeeded, so
    // the destructor never resets a zone this object did not change.
    if (zoneId != 0 && zoneId != GetHomeZoneId()) switched_ = SetConversionZone(zoneId, 0) == 1;
  }
  ~ConversionZoneSwitch() {
    if (switched_) SetConversionZone(0, 0);
  }

 private:
  bool switched_ = false;
};

std::string DataFileName(const RepeatStore& s) {
  std::string name;
  store::StoreFileNames(&name, nullptr, s.basePath, s.entryKind);
  return name;
}

int ReadScheduleDay(RepeatStore& s, TimeValue date) {
  if (!SlotEngineCreate()) return kRepeatNoMemory;
  // The engine answers 0 when memory ran out; it becomes an error code here because the callers
  // look for failure with `< 0`.
  const int r = EngineReadDay(&s.dataFile, &s.journalFile, date, s.dayBlocks);
  return r == 0 ? kRepeatNoMemory : r;
}

// No date is passed: what is written is whatever the engine holds as modified, so ReadScheduleDay
// must have loaded the day first.
int WriteScheduleDay(RepeatStore& s) { return WriteEngineDay(&s.dataFile, &s.journalFile); }

}  // namespace

void PutBackRepeatDays(RepeatStore& s, RepeatUndoLog& log) {
  const std::string drive = DataFileName(s);
  // Last first matters when one day was logged twice: the later copy already contains the earlier
  // change, so the oldest copy has to be written last.
  for (auto it = log.days.rbegin(); it != log.days.rend(); ++it) {
    if (s.entryKind == store::kScheduleKind) {
      OneDayEventIO* io = SlotEngineObject();
      // The engine is fetched again after the read, because the read creates it when there was
      // none. A day that cannot be read is skipped and the remaining days are still put back.
      if (ReadScheduleDay(s, it->date) < 0 || !(io = SlotEngineObject())) continue;
      if (it->added) io->RemoveSeriesOccurrence(it->seriesId);
      if (it->removed) io->AddEventToDays(std::move(it->removed));
      WriteScheduleDay(s);
    } else {
      store::WriteDayBlocks(s.dataFile, s.journalFile, it->date, it->before, true, drive, s.entryKind);
    }
  }
  log.days.clear();
}

void SetFullDayAnswerer(std::function<int(void*, TimeValue)> answerer) { g_fullDayAnswerer = std::move(answerer); }

// The dates follow the conversion zone in force at the call. A caller that needs the rule's own
// zone must hold a ConversionZoneSwitch around it, as WriteSeriesOccurrences does.
int ExpandRepeatDates(const store::RepeatRule& rule, std::vector<TimeValue>& dates) {
  dates.clear();
  return store::ExpandRuleDates(rule, store::ConversionZoneCalendar(), dates);
}

// The result of the expansion is not looked at: without dates the answer is t, the same value as
// when t itself is an occurrence.
TimeValue FirstOccurrenceFrom(const store::RepeatRule& rule, TimeValue t) {
  std::vector<TimeValue> dates;
  ExpandRepeatDates(rule, dates);
  for (TimeValue d : dates)
    if (d >= t) return d;
  return t;
}

// A field of one character counts as empty, here as in FindSeriesField. The lowest free slot wins,
// and -1 means the day is full.
int FindFreeSlot(const store::DayBlocks& blocks, int /*kind*/) {
  for (int slot = 0; slot < store::kSlotCount; ++slot)
    if (store::CopySlotField(blocks.data(), slot).size() == 1) return slot;
  return -1;
}

// Matches on the repeat mark and the subject alone, ignoring case; the note is not compared, and
// the first matching slot wins. Calls and day-list items need different parsers, but both leave
// the flags in words[5].
int FindSeriesField(const store::DayBlocks& blocks, const std::string& text, int kind) {
  std::string subject;
  store::ParseSlotFieldText(subject, text, kind);
  for (int slot = 0; slot < store::kSlotCount; ++slot) {
    const std::string field = store::CopySlotField(blocks.data(), slot);
    if (field.size() <= 1) continue;
    std::uint32_t flags = 0;
    if (kind == store::kCallsKind) {
      store::CallSlotRecord r;
      store::ParseCallField(r, field, kAllParts);
      flags = r.words[5];
    } else {
      store::CalItem r;
      store::ParseItemField(r, field, kAllParts);
      flags = r.words[5];
    }
    if (!(flags & kStoreRepeatMark)) continue;
    std::string own;
    store::ParseSlotFieldText(own, field, kind);
    if (lstrcmpiA(own.c_str(), subject.c_str()) == 0) return slot;
  }
  return -1;
}

int PutSeriesField(const std::string& text, int slot, store::DayBlocks& blocks, TimeValue date, int kind) {
  if (!store::ReplaceSlotField(blocks, slot, text, false)) return kRepeatNoMemory;
  // The series text is the same for every date, so a day-list occurrence gets its own first date
  // here. The length test keeps this away from the empty field that a removal writes.
  if (kind == store::kDayListKind && text.size() > 1) {
    store::CalItem item;
    store::GetCalItem(item, slot, blocks, kAllParts);
    if (item.words[5] & kStoreRepeatMark) {
      store::SetItemFirstDate(item, date);
      store::PutCalItem(item, slot, blocks, kAllParts, true);
    }
  }
  return 1;
}

int WriteSeriesOccurrences(void* window, RepeatStore& s, int index) {
  if (index < 0 || index >= s.Count()) return kRepeatBadArguments;
  const store::RepeatRule rule = s.rules[index];
  const std::int16_t state = s.entries[index].state;
  // Must stand before the expansion. It stays in force until the function returns, so the day
  // reads and writes below run under the rule's zone too.
  ConversionZoneSwitch zone(rule.zoneId);
  std::vector<TimeValue> dates;
  const int expanded = ExpandRepeatDates(rule, dates);
  if (expanded != 1) return expanded;
  // The cut comes after the full expansion, which keeps the rhythm of the rule: dates on the 1st,
  // 15th and 29th with a window from the 10th leave the 15th and 29th, while a rule restarted on
  // the 10th would give other days.
  if (s.windowFrom != 0) std::erase_if(dates, [&](TimeValue d) { return d < s.windowFrom; });
  // Exception items match by exact start time, not by day, so formerStart has to equal the
  // expanded date to the second.
  if (state == kPatternStored)
    std::erase_if(dates, [&](TimeValue d) {
      return std::any_of(s.exceptions[index].begin(), s.exceptions[index].end(),
                         [&](const store::RepeatException& e) { return e.deleted == 1 && e.formerStart == d; });
    });
  // A removal goes on without dates, because the exception items merged below can still supply
  // some.
  if (dates.empty() && state == kPatternStored) return kRepeatNoOccurrence;
  const bool schedule = s.entryKind == store::kScheduleKind;
  // Saved before the merge and the freeing below, so that a failed removal can give the pattern
  // its items back.
  const std::vector<store::RepeatException> keptExceptions = s.exceptions[index];
  if (schedule && state == kPatternDeleted) {
    MergeRepeatExceptionDates(s, index, dates);
    FreeRepeatExceptions(s, index);
    // The merged exception dates have not been through the window yet, so the cut is made a second
    // time.
    if (s.windowFrom != 0) std::erase_if(dates, [&](TimeValue d) { return d < s.windowFrom; });
  }
  const std::string empty = store::GetEmptyFieldText(s.entryKind);
  const std::string drive = DataFileName(s);
  RepeatUndoLog written;
  int result = 1;
  for (TimeValue date : dates) {
    RepeatWrittenDay day;
    day.date = date;
    day.seriesId = rule.seriesId;
    if (schedule) {
      if ((result = ReadScheduleDay(s, date)) < 0) break;
      OneDayEventIO* io = SlotEngineObject();
      // The occurrence is copied before PutRepeatOccurrence takes it out; afterwards there would
      // be nothing left to copy for the undo log.
      if (state == kPatternDeleted && io) {
        EventId id;
        int slot = 0, position = 0;
        SlotEvent* found = nullptr;
        if (io->LocalDay().FindSeries(rule.seriesId, &id, &slot, &position) &&
            io->LocalDay().GetEventAt(&found, slot, position))
          day.removed = std::make_unique<SlotEvent>(*found, 1);
      }
      const int put = PutRepeatOccurrence(s, index, date);
      if (state == kPatternStored && put < 0) {
        result = put;
        break;
      }
      if (state == kPatternStored && put == 0) continue;  // no room that day: the day stays as it was
      day.added = state == kPatternStored;
      // Nothing was taken out that day, so the copy is dropped; otherwise putting the day back
      // would add a second event.
      if (state == kPatternDeleted && put != 1) day.removed.reset();
      written.days.push_back(std::move(day));  // the engine holds the change even when the write fails
      if ((result = WriteScheduleDay(s)) < 0) break;
      result = 1;
      continue;
    }
    result = store::ReadDayBlocks(s.dataFile, &s.journalFile, date, s.dayBlocks, s.entryKind, true, true);
    if (result < 0) break;
    // The whole day is kept before PutSeriesField changes it, since putting back a calls or
    // day-list day rewrites all its fields.
    day.before = s.dayBlocks;
    int slot = -1;
    std::string field;
    if (state == kPatternStored) {
      slot = FindFreeSlot(s.dayBlocks, s.entryKind);
      if (slot < 0) {
        // Only the answer 1 gives up the last field for the occurrence. With another answer, or no
        // answerer, the day is passed over without counting as a failure.
        if (!g_fullDayAnswerer || g_fullDayAnswerer(window, date) != 1) continue;
        slot = store::kSlotCount - 1;
      }
      field = s.entries[index].text;
    } else if (state == kPatternDeleted) {
      slot = FindSeriesField(s.dayBlocks, s.entries[index].text, s.entryKind);
      // An occurrence that is no longer there is not an error; the removal goes on with the next
      // date.
      if (slot < 0) continue;
      field = empty;
    } else {
      // In any other state nothing is written: the loop ends with the result of the read, and the
      // function answers 0.
      break;
    }
    if ((result = PutSeriesField(field, slot, s.dayBlocks, date, s.entryKind)) < 0) break;
    result = store::WriteDayBlocks(s.dataFile, s.journalFile, date, s.dayBlocks, true, drive, s.entryKind);
    if (result < 0) break;
    // Logged only after the write succeeded, unlike a schedule day, whose change already sits in
    // the engine.
    written.days.push_back(std::move(day));
    result = 1;
  }
  if (result < 0) {
    PutBackRepeatDays(s, written);
    // The list and its count are restored together, since the removal path may have freed the
    // items.
    s.exceptions[index] = keptExceptions;
    s.rules[index].exceptionCount = static_cast<std::int32_t>(keptExceptions.size());
    return result;
  }
  const bool none = written.days.empty();
  // The caller's log takes over the days, so a later step that fails can still undo them.
  if (s.undo)
    for (auto& day : written.days) s.undo->days.push_back(std::move(day));
  // A removal that found nothing still counts as done, so the pattern can go; an add that wrote
  // nothing answers 0.
  if (none && state != kPatternDeleted) return 0;
  return 1;
}

// ---- the repeating-records file ----

int PutSeriesInRecFile(const RepeatStore& s, int index) {
  // Calls and day lists keep no series record, so they answer success and AppendSeriesWhole can
  // call this for every kind.
  if (s.entryKind != store::kScheduleKind) return 1;
  store::RepeatingEvent series;
  series.rule = s.rules[index];
  series.rule.exceptionCount = 0;
  series.rule.exceptionBlock = 0;
  series.exceptions = s.exceptions[index];
  const std::string& text = s.entries[index].text;
  // The pattern's text is parsed like a stored entry, so it must be in the form ScheduleSeriesText
  // produces.
  store::ClassReader in(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  series.entry.Read(in);
  series.firstText = series.entry.subject;
  series.secondText = series.entry.note;
  series.SetSeriesKey(series.rule.seriesId);
  if (s.recFile) {
    s.recFile->PutSeries(std::make_unique<store::RepeatingEvent>(std::move(series)));
    return 1;
  }
  const int r = store::RecFilePutSeries(zn::DataFolder(), series);
  return r == 1 ? 1 : kRepeatFileError;
}

int RemoveSeriesFromRecFile(std::uint32_t seriesId) {
  const int r = store::RecFileRemoveSeries(zn::DataFolder(), seriesId);
  return r == 1 ? 1 : kRepeatFileError;
}

// Appends the series and writes its occurrences and its record, all or nothing: on a failure
// every day already written is put back and the series leaves the store again.
int AppendSeriesWhole(void* window, RepeatStore& s, const store::RepeatRule& rule, RepeatSeriesEntry entry,
                      std::vector<store::RepeatException> exceptions) {
  s.Append(rule, std::move(entry));
  const int index = s.Count() - 1;
  s.rules[index].exceptionCount = static_cast<std::int32_t>(exceptions.size());
  s.exceptions[index] = std::move(exceptions);
  RepeatUndoLog log;
  // The store only borrows this local log. It is detached right after the call, so the pointer
  // does not outlive the function.
  s.undo = &log;
  int r = WriteSeriesOccurrences(window, s, index);
  s.undo = nullptr;
  if (r >= 1) r = PutSeriesInRecFile(s, index);
  // 0 ends here as well: a pattern without a single occurrence is not kept. When the writer itself
  // failed the log is empty, because it has already put its days back; the log holds days when the
  // record step failed.
  if (r < 1) {
    PutBackRepeatDays(s, log);
    s.RemoveLast();
    return r;
  }
  return 1;
}

// ---- imports ----

namespace {
// The occurrences of an imported series that fall on one of its excluded dates (the local day
// counts), as deleted exception items.
std::vector<store::RepeatException> ExcludedOccurrences(const store::RepeatRule& rule, const CalendarEventRecord& record) {
  std::vector<store::RepeatException> items;
  if (!record.excludedDates || record.excludedDates->empty()) return items;
  // Has to precede the calendar and the expansion, so that "same day" is judged in the rule's
  // zone: an exclusion at 00:00 then matches an occurrence at 14:00 of that date.
  ConversionZoneSwitch zone(rule.zoneId);
  const store::ZoneCalendar calendar = store::ConversionZoneCalendar();
  auto sameDay = [&](TimeValue a, TimeValue b) {
    const TimeFields x = calendar.local(a), y = calendar.local(b);
    return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday;
  };
  std::vector<TimeValue> dates;
  // The failure is not reported here; WriteSeriesOccurrences expands the same rule again and
  // returns the error.
  if (ExpandRepeatDates(rule, dates) != 1) return items;
  for (TimeValue d : dates) {
    if (std::none_of(record.excludedDates->begin(), record.excludedDates->end(), [&](TimeValue e) { return sameDay(d, e); }))
      continue;
    store::RepeatException item;
    item.deleted = 1;
    // The occurrence's own start is stored, not the excluded date, because the writer compares
    // start times exactly.
    item.formerStart = d;
    items.push_back(item);
  }
  return items;
}
}  // namespace

int AddEventSeries(RepeatStore& s, CalendarEventRecord& record) {
  if (s.patternsRefused) return kRepeatFileError;
  if (s.Count() >= kMaxRepeatPatterns) return kRepeatTooMany;
  store::RepeatRule rule;
  int r = RuleFromEventRecord(&record, &rule);
  if (r < 1) return r;
  RepeatSeriesEntry entry;
  if ((r = BuildEventSeriesEntry(record, &entry)) < 1) return r;
  // Needs both the rule and the entry, and has to come before the append, or the new series would
  // be compared with itself.
  if (IsDuplicateSeries(s, rule, entry)) return kRepeatDuplicate;
  return AppendSeriesWhole(nullptr, s, rule, std::move(entry), ExcludedOccurrences(rule, record));
}

int AddScheduleSeries(CalendarEventRecord& record) {
  RepeatStore s;
  int r = OpenScheduleRepeatStore(s);
  if (r != 1) return r;
  if ((r = LoadRepeatPatterns(s)) != 1) {
    CloseRepeatStore(s);
    return r;
  }
  r = AddEventSeries(s, record);
  if (r >= 0) {
    const int saved = SaveRepeatPatterns(s);
    if (saved != 1 && r == 1) {
      // The pattern cannot be kept: its occurrences and its series record go again.
      const int index = s.Count() - 1;
      // Marking the pattern deleted turns the same writer call into the removal of the occurrences
      // just added.
      s.entries[index].state = kPatternDeleted;
      WriteSeriesOccurrences(nullptr, s, index);
      RemoveSeriesFromRecFile(s.rules[index].seriesId);
      r = saved;
    }
  }
  CloseRepeatStore(s);
  return r;
}

int AddImportedEvent(CalendarEventRecord& record) {
  if (record.repeatRule) return AddScheduleSeries(record);
  // An import may come before any view has read a schedule day: the engine is made here then.
  if (!SlotEngineCreate()) return kRepeatNoMemory;
  return AddEventFromRecord(record);
}

// ---- deleting by scope ----

namespace {
// The local date of `day` at the time of day of `clock`.
TimeValue AtDateOf(TimeValue day, TimeValue clock) {
  const store::ZoneCalendar zone = store::ConversionZoneCalendar();
  TimeFields f = zone.local(day);
  const TimeFields c = zone.local(clock);
  f.tm_hour = c.tm_hour;
  f.tm_min = c.tm_min;
  f.tm_sec = c.tm_sec;
  // Lets the conversion decide on summer time for the new date; the flag of the other date could
  // move the clock by an hour. A series from 3 March 09:30 cut on 20 June restarts on 20 June
  // 09:30.
  f.tm_isdst = -1;
  return zone.make(f);
}

TimeValue LocalMidnightOf(TimeValue t) {
  const store::ZoneCalendar zone = store::ConversionZoneCalendar();
  TimeFields f = zone.local(t);
  f.tm_hour = f.tm_min = f.tm_sec = 0;
  f.tm_isdst = -1;
  return zone.make(f);
}
}  // namespace

int DeleteSeriesByIndex(void* window, RepeatStore& s, int index, int mode, bool* wholeSeries) {
  if (index < 0 || index >= s.Count()) return kRepeatNoSelection;
  TimeValue now = 0;
  CurrentTimeValue(&now);
  // Today is fixed in the conversion zone of the caller, before the writer switches to the rule's
  // zone.
  const TimeValue todayStart = LocalMidnightOf(now);
  const TimeValue yesterdayEnd = todayStart - 1;
  // `kept` is a copy to go back to, while `rule` refers to the store's own rule, which is
  // shortened for the writer and then replaced.
  const store::RepeatRule kept = s.rules[index];
  store::RepeatRule& rule = s.rules[index];
  bool whole = true;
  store::RepeatRule left = kept;
  if (mode == kRemoveBeforeToday) {
    // Up to yesterday 23:59:59; what is left starts today.
    if (kept.firstDate >= todayStart) return kRepeatNoOccurrence;
    // Take a series from 1 to 31 March and today the 10th: the removal rule ends on the 9th at
    // 23:59:59 and the remaining rule starts on the 10th. Had the series ended on the 9th or
    // before, all of it would go.
    whole = kept.lastDate < todayStart;
    if (!whole) {
      rule.lastDate = yesterdayEnd;
      left.firstDate = AtDateOf(now, kept.firstDate);
    }
  } else if (mode == kRemoveFromToday) {
    // From today 00:00 on, today's occurrence included; what is left ends yesterday.
    if (kept.lastDate < todayStart) return kRepeatNoOccurrence;
    whole = LocalMidnightOf(kept.firstDate) >= todayStart;
    if (!whole) {
      // The rule keeps its first date, so the removal walks the weeks and months as the
      // occurrences were written; only the dates from today on are visited.
      s.windowFrom = todayStart;
      left.lastDate = yesterdayEnd;
    }
  }
  // A schedule removal frees the exception items in the store, and both the failure path and a
  // partly kept series need them again.
  const std::vector<store::RepeatException> items = s.exceptions[index];
  s.entries[index].state = kPatternDeleted;
  const int r = WriteSeriesOccurrences(window, s, index);
  // Cleared before any return, so that a later write on the same store is not cut to this window.
  s.windowFrom = 0;
  if (r < 0) {
    s.entries[index].state = kPatternStored;
    rule = kept;
    s.exceptions[index] = items;
    return r;
  }
  if (whole) {
    // The pattern keeps its place in the table, still marked deleted, so the other indexes do not
    // move. It gets its full dates back, but not its interval or day masks.
    rule = kept;
    rule.interval = 1;
    rule.weekMask = rule.weekdayMask = 0;
    rule.dayMask = 0;
    rule.reserved = 0;
    if (s.entryKind == store::kScheduleKind) RemoveSeriesFromRecFile(kept.seriesId);
  } else {
    // A partly removed series becomes a stored pattern again, with the shortened dates and all its
    // exception items.
    s.entries[index].state = kPatternStored;
    rule = left;
    s.exceptions[index] = items;
    if (s.entryKind == store::kScheduleKind) PutSeriesInRecFile(s, index);
  }
  if (wholeSeries) *wholeSeries = whole;
  return r;
}

int DeleteSeriesById(void* window, RepeatStore& s, std::uint32_t seriesId, int mode) {
  const int index = FindSeriesById(s, seriesId);
  if (index < 0) return kRepeatDeleteCancelled;
  return DeleteSeriesByIndex(window, s, index, mode);
}

int DeleteScheduleSeries(void* window, std::uint32_t seriesId, int mode) {
  RepeatStore s;
  int r = OpenScheduleRepeatStore(s);
  if (r != 1) return r;
  if ((r = LoadRepeatPatterns(s)) == 1) {
    r = DeleteSeriesById(window, s, seriesId, mode);
    // A failed removal has put back the days and the pattern, so the saved patterns are left
    // alone. When the save fails, its code replaces the result of the removal.
    if (r >= 0) {
      const int saved = SaveRepeatPatterns(s);
      if (saved != 1) r = saved;
    }
  }
  CloseRepeatStore(s);
  return r;
}

int ApplyRepeatScope(void* window, std::uint32_t seriesId, int mode) { return DeleteScheduleSeries(window, seriesId, mode); }
