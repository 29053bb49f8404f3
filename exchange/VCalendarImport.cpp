// vCalendar and iCalendar text into calendar events.
#include <algorithm>
#include <cstdio>

#include "engine/SlotEngine.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/EventMapping.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "platform/maker/VObjectBlocks.h"

namespace exch {
namespace {

std::string FormatLine(unsigned id, const char* fallback, int number, int line, const std::string& reason) {
  std::string format = ExchangeString(id);
  if (format.empty()) format = fallback;
  char buf[512];
  std::snprintf(buf, sizeof buf, format.c_str(), number, line, reason.substr(0, 300).c_str());
  return buf;
}

std::string EventLine(int number, int line, const std::string& reason) {
  return FormatLine(kStrReportEvent, "Event %d, line %d: %s", number, line, reason);
}

struct PendingEvent {
  int number = 0;
  int line = 0;
  CalendarEventRecord record;
  ImportRepeatRecord repeat;
  bool hasRepeat = false;
};

}  // namespace

int ReportVCalendarResult(int result) {
  if (result == kRuleMalformed) CalendarWindow().showMessage(ExchangeString(kMsgRuleMalformed));
  else if (result == kRuleUnsupported) CalendarWindow().showMessage(ExchangeString(kMsgRuleUnsupported));
  return 1;
}

int ImportVCalendarText(std::string_view raw, ImportOutcome* outcomeOut) {
  ImportOutcome outcome;
  std::string converted;
  const std::string_view text = vobj::NormalizeVObjectInput(raw, converted);
  vobj::VObjectReader reader({}, 0, false, ReaderTexts());
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  std::vector<vobj::VIssue> issues;
  for (;;) {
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
  std::vector<Item> items;
  for (const vobj::VObjectRow& row : reader.rows())
    if (row.kind == vobj::kRowEvent) items.push_back({row.line, &row, nullptr});
  for (const vobj::VIssue& issue : issues)
    if (issue.object != "VTODO") items.push_back({issue.line, nullptr, &issue});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.line < b.line; });

  // Every event is built and every rule read before anything is stored.
  std::vector<PendingEvent> pending;
  int number = 0;
  for (const Item& item : items) {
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
    int r = EventRecordFromRow(*item.row, ev.record, ev.repeat, ev.hasRepeat);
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
    FlattenEventTexts(ev.record);
    pending.push_back(std::move(ev));
  }
  if (outcome.result < 1) pending.clear();

  // The events go into the calendar as one change: a killed import leaves all or none of them.
  std::vector<ImportedEvent> batch;
  batch.reserve(pending.size());
  for (PendingEvent& ev : pending) batch.push_back({&ev.record, ev.hasRepeat ? &ev.repeat : nullptr, 0});
  if (!batch.empty()) {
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
    if (stored > 0) {
      ++outcome.imported;
      outcome.lastStart = ev.record.start;
    } else {
      outcome.skipped.push_back(FormatLine(kStrReportStoreFailed, "Event %d, line %d: the calendar could not store it",
                                           ev.number, ev.line, {}));
    }
  }
  if (outcome.imported > 0) CalendarWindow().showDayOfEvent(outcome.lastStart);
  if (outcome.result < 1) ReportVCalendarResult(outcome.result);
  if (!outcome.skipped.empty()) CalendarWindow().showMessage(FormatImportReport(outcome));
  int result = outcome.result;
  if (outcomeOut) *outcomeOut = std::move(outcome);
  return result;
}

std::string FormatImportReport(const ImportOutcome& outcome) {
  if (outcome.skipped.empty()) return {};
  std::string heading = ExchangeString(kStrReportHeading);
  if (heading.empty()) heading = "Some entries were not imported:";
  std::string out = heading;
  for (const std::string& line : outcome.skipped) out += "\n" + line;
  return out;
}

}  // namespace exch
