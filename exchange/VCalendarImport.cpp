// vCalendar and iCalendar text into calendar events.
#include <algorithm>

#include "engine/SlotEngine.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/EventMapping.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/ZnTime.h"

namespace exch {
namespace {

std::string EventLine(int number, int line, const std::string& reason) {
  return FormatReportLine(kStrReportEvent, "Event %d, line %d: %s", number, line, reason);
}

// One entry to be stored. The record is later given a pointer to this struct's own list of
// excluded dates, so the struct must stay where it is from then until the store call is over.
struct PendingEvent {
  int number = 0;
  int line = 0;
  CalendarEventRecord record;
  ImportRepeatRecord repeat;
  bool hasRepeat = false;
  std::vector<TimeValue> excluded;  // the series' dates left out
  std::vector<std::string> changed; // report lines, given once the event is stored
  bool beside = false;              // a further date of the event before it
};

// Each result is copied out before the next call, so the comparison holds even if both calls
// return the same buffer.
bool SameLocalDay(TimeValue a, TimeValue b) {
  const TimeFields x = *ZnLocalTime(&a);
  const TimeFields y = *ZnLocalTime(&b);
  return x.tm_year == y.tm_year && x.tm_mon == y.tm_mon && x.tm_mday == y.tm_mday;
}

// Compares by local day, so an excluded date leaves out a start at any hour of that day.
bool OnOneOf(TimeValue t, const std::vector<TimeValue>& days) {
  return std::any_of(days.begin(), days.end(), [&](TimeValue d) { return SameLocalDay(t, d); });
}

}  // namespace

// The return value is 1 whatever the result; a result other than the two rule errors shows no
// message.
int ReportVCalendarResult(int result) {
  if (result == kRuleMalformed) CalendarWindow().showMessage(ExchangeString(kMsgRuleMalformed));
  else if (result == kRuleUnsupported) CalendarWindow().showMessage(ExchangeString(kMsgRuleUnsupported));
  return 1;
}

// Works in stages: read all blocks, number the items, build the entries, store them, then report.
// A missing start drops one event, while a rule that cannot be used ends the import with nothing
// stored.
int ImportVCalendarText(std::string_view raw, ImportOutcome* outcomeOut, bool tellCount) {
  ImportOutcome outcome;
  std::string converted;
  // The view may point into converted, which therefore has to live as long as the text is read.
  const std::string_view text = vobj::NormalizeVObjectInput(raw, converted);
  vobj::VObjectReader reader({}, 0, false, ReaderTexts());
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  std::vector<vobj::VIssue> issues;
  for (;;) {
    // The unclosed BEGINs are collected before found is tested, so those noted by the last,
    // unsuccessful call are reported too.
    bool found = vobj::NextVCalendarBlock(cursor, block);
    for (int line : block.unclosedBegins) issues.push_back({line, "VCALENDAR", "BEGIN without END"});
    if (!found) break;
    reader.ClearCurrentRow();
    reader.ParseVObjectText(block.text, block.firstLine);
  }
  for (vobj::VIssue& i : reader.issues()) issues.push_back(std::move(i));

  // Events are numbered in the order they stand in the text, dropped ones included.
  struct Item {
    int line;
    const vobj::VObjectRow* row;
    const vobj::VIssue* issue;
  };
  // The items point into the reader's rows and into issues, so neither may grow from here on.
  std::vector<Item> items;
  for (const vobj::VObjectRow& row : reader.rows())
    if (row.kind == vobj::kRowEvent) items.push_back({row.line, &row, nullptr});
  for (const vobj::VIssue& issue : issues)
    if (issue.object != "VTODO") items.push_back({issue.line, nullptr, &issue});
  // Rows were added first, so with a stable sort a row comes before an issue on the same line.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.line < b.line; });
  // What the reader changed to keep an event belongs to the event it stands in.
  std::vector<std::vector<const vobj::VIssue*>> itemNotices(items.size());
  for (const vobj::VIssue& notice : reader.notices()) {
    if (notice.object != "VEVENT") continue;
    auto after = std::upper_bound(items.begin(), items.end(), notice.line, [](int line, const Item& i) { return line < i.line; });
    if (after != items.begin()) itemNotices[static_cast<std::size_t>(after - items.begin()) - 1].push_back(&notice);
  }

  // Every event is built and every rule read before anything is stored.
  std::vector<PendingEvent> pending;
  int number = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const Item& item = items[k];
    ++number;
    if (item.issue) {
      outcome.skipped.push_back(EventLine(number, item.line, item.issue->reason));
      continue;
    }
    if (!item.row->badReason.empty()) {
      outcome.skipped.push_back(EventLine(number, item.line, item.row->badReason));
      continue;
    }
    PendingEvent ev;
    ev.number = number;
    ev.line = item.line;
    EventExtras extras;
    int r = EventRecordFromRow(*item.row, ev.record, ev.repeat, ev.hasRepeat, &extras);
    // Tested before the general r < 1, which would otherwise end the whole import for one event
    // without a start.
    if (r == kNoStart) {
      outcome.skipped.push_back(EventLine(number, item.line, "no start date"));
      continue;
    }
    if (r < 1) {
      outcome.result = r;
      std::string why = ExchangeString(r == kRuleMalformed ? kMsgRuleMalformed : kMsgRuleUnsupported);
      if (why.empty()) why = r == kRuleMalformed ? "a repeat rule that cannot be read" : "a repeat rule not supported";
      outcome.skipped.push_back(EventLine(number, item.line, why));
      pending.clear();
      break;
    }
    // Applies to a single event only; a series keeps its start and hands its excluded dates to the
    // store.
    const bool startLeftOut = !ev.hasRepeat && OnOneOf(ev.record.start, extras.excluded);
    for (const vobj::VIssue* notice : itemNotices[k]) ev.changed.push_back(EventLine(number, notice->line, notice->reason));
    for (const std::string& note : extras.notes) ev.changed.push_back(EventLine(number, item.line, note));
    if (ev.hasRepeat) ev.excluded = extras.excluded;
    // Further dates (RDATE) become entries of their own, as long as the event, unless excluded too.
    std::vector<PendingEvent> beside;
    for (TimeValue date : extras.moreDates) {
      // Only an exact match with the event's start is a repetition of it; another time on the same
      // day still becomes an entry.
      if (date == ev.record.start || OnOneOf(date, extras.excluded)) continue;
      PendingEvent more;
      more.number = number;
      more.line = item.line;
      more.record = ev.record;
      more.record.start = more.record.previousStart = date;
      // With a start of 1000 and an end of 4600, a further date of 90000 ends at 93600. The sum is
      // made in 64 bits and clamped, so a late date cannot wrap round.
      more.record.end = more.record.previousEnd = zn::ClampToTimeValue(static_cast<std::int64_t>(date) + (ev.record.end - ev.record.start));
      more.beside = true;
      beside.push_back(std::move(more));
    }
    if (startLeftOut) {
      // Only its further dates remain: the first of them carries the event's report.
      if (beside.empty()) {
        outcome.skipped.push_back(EventLine(number, item.line, extras.moreDates.empty()
                                                                   ? "its only date is left out by its EXDATE"
                                                                   : "every date of it is left out by its EXDATE"));
        continue;
      }
      // With the mark cleared, this entry counts as the imported event, and the others as entries
      // beside it.
      beside.front().beside = false;
      beside.front().changed = std::move(ev.changed);
    } else {
      pending.push_back(std::move(ev));
    }
    for (PendingEvent& more : beside) pending.push_back(std::move(more));
  }
  if (outcome.result < 1) pending.clear();

  // The events go into the calendar as one change: a killed import leaves all or none of them.
  std::vector<ImportedEvent> batch;
  batch.reserve(pending.size());
  // The batch holds pointers into pending, which must not be resized until the results have been
  // read. Both lists keep the same order, so batch[i] answers for pending[i].
  for (PendingEvent& ev : pending) {
    if (!ev.excluded.empty()) ev.record.excludedDates = &ev.excluded;
    batch.push_back({&ev.record, ev.hasRepeat ? &ev.repeat : nullptr, 0});
  }
  if (!batch.empty()) {
    // The batch call is preferred because it stores everything as one change. Without it the
    // events are stored singly, each with its own result, and with neither call each one gets -2
    // and is reported as not stored.
    if (EventStore().storeCalendarEvents) EventStore().storeCalendarEvents(batch);
    else
      for (ImportedEvent& e : batch)
        e.result = EventStore().storeCalendarEvent ? EventStore().storeCalendarEvent(*e.record, e.repeat) : -2;
  }
  for (std::size_t i = 0; i < pending.size(); ++i) {
    PendingEvent& ev = pending[i];
    const int stored = batch[i].result;
    if (ev.hasRepeat && stored > 0) RebuildLocalDay(ev.record.start);
    CalendarWindow().refreshScheduleForEvent(ev.record);
    // The excluded dates belong to pending, so the pointer is cleared once the store and the
    // refresh are done with it.
    ev.record.excludedDates = nullptr;
    if (stored > 0) {
      ++(ev.beside ? outcome.entriesBeside : outcome.imported);
      // Ends up as the start of the last entry stored, further dates included, and that is the day
      // shown afterwards.
      outcome.lastStart = ev.record.start;
      for (std::string& line : ev.changed) outcome.changed.push_back(std::move(line));
    } else {
      outcome.skipped.push_back(FormatReportLine(kStrReportStoreFailed, "Event %d, line %d: the calendar could not store it",
                                           ev.number, ev.line, {}));
    }
  }
  if (outcome.imported > 0) CalendarWindow().showDayOfEvent(outcome.lastStart);
  if (outcome.result < 1) ReportVCalendarResult(outcome.result);
  if (!outcome.skipped.empty() || !outcome.changed.empty())
    CalendarWindow().showReport(tellCount ? ImportSummary(outcome, false) : FormatImportReport(outcome),
                                !outcome.skipped.empty());
  else if (tellCount)
    CalendarWindow().showNotice(ImportSummary(outcome, false));
  // Read before the outcome is moved out to the caller.
  int result = outcome.result;
  if (outcomeOut) *outcomeOut = std::move(outcome);
  return result;
}

}  // namespace exch
