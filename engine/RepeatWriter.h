// Turning repeat patterns into dates and writing their occurrences into, or out of, the day
// records of the pattern's store: calls and day-list items field by field through the store,
// schedule entries through the slot engine. Every writer is all-or-nothing: a failure part-way
// puts back each day already written and the pattern's exception items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CalendarEventRecord.h"
#include "engine/RepeatPatterns.h"

// A day the writer changed, and what puts it back.
struct RepeatWrittenDay {
  TimeValue date = 0;
  std::uint32_t seriesId = 0;
  store::DayBlocks before;               // calls and day list: the day as it was
  std::unique_ptr<SlotEvent> removed;    // schedule: the occurrence taken out
  bool added = false;                    // schedule: an occurrence put in
};

struct RepeatUndoLog {
  std::vector<RepeatWrittenDay> days;
};

// Puts back the logged days, last first, and empties the log.
void PutBackRepeatDays(RepeatStore& store, RepeatUndoLog& log);

// The dates of a rule in the conversion zone: 1, 0 for an unknown type, -6 or -8.
int ExpandRepeatDates(const store::RepeatRule& rule, std::vector<TimeValue>& dates);
// The first date of the rule's expansion not before t; t when there is none.
TimeValue FirstOccurrenceFrom(const store::RepeatRule& rule, TimeValue t);

// Adds (state 2) or removes (state 3) the occurrences of a pattern; an add leaves out the dates
// of its deleted exception items. 1; 0 when nothing was written for an add; -15 for no date; or
// the first error, every day already written put back.
int WriteSeriesOccurrences(void* window, RepeatStore& store, int index);

int FindFreeSlot(const store::DayBlocks& blocks, int kind);
int FindSeriesField(const store::DayBlocks& blocks, const std::string& text, int kind);
int PutSeriesField(const std::string& text, int slot, store::DayBlocks& blocks, TimeValue date, int kind);

// The vCalendar import: a record with a repeat rule becomes a schedule series, one without a
// single event.
int AddImportedEvent(CalendarEventRecord& record);
int AddScheduleSeries(CalendarEventRecord& record);
int AddEventSeries(RepeatStore& store, CalendarEventRecord& record);

// Removal modes of DeleteSeriesById.
inline constexpr int kRemoveAll = 1;
inline constexpr int kRemoveFromToday = 2;
inline constexpr int kRemoveBeforeToday = 3;
// The schedule pane's change of a repeated entry; the panes know it as ApplyRepeatScope.
int DeleteScheduleSeries(void* window, std::uint32_t seriesId, int mode);
int ApplyRepeatScope(void* window, std::uint32_t seriesId, int mode);
// Removes the occurrences of pattern `index` by mode, the rule's dates cut by calendar date:
// "before today" up to yesterday 23:59:59 (the series then starts today), "from today on" from
// today 00:00 (the series then ends yesterday). 1 + 0/1/2 ... as the writer; -15, -18.
int DeleteSeriesByIndex(void* window, RepeatStore& store, int index, int mode, bool* wholeSeries = nullptr);
int DeleteSeriesById(void* window, RepeatStore& store, std::uint32_t seriesId, int mode);

// The series kept for a schedule pattern in the repeating-records file (keyed by SeriesId).
int PutSeriesInRecFile(const RepeatStore& store, int index);
// Appends a series and writes its occurrences and record; all or nothing. The exception items
// come with it: the dates of its deleted ones are not written.
int AppendSeriesWhole(void* window, RepeatStore& store, const store::RepeatRule& rule, RepeatSeriesEntry entry,
                      std::vector<store::RepeatException> exceptions = {});
int RemoveSeriesFromRecFile(std::uint32_t seriesId);

// What is asked when a day of calls or day-list items has no free field: 1 replaces the last
// field, 0 skips the day. Without an answerer the day is skipped.
void SetFullDayAnswerer(std::function<int(void* window, TimeValue date)> answerer);
