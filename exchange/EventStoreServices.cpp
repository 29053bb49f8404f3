// The vCalendar import's events go into the calendar through the repeat store: a one-off event
// into its day, a repeating one as a series with its occurrences, all or nothing.
#include "exchange/EventStoreServices.h"

#include <limits>

#include "engine/EventRepeatRule.h"
#include "engine/ImportedEvents.h"
#include "engine/RepeatWriter.h"

namespace exch {

namespace {

// The import's 28-byte record as the repeat store reads it; numbers it cannot hold are refused.
bool RepeatRuleFromImport(const ImportRepeatRecord& in, EventRepeatRule* out) {
  if (in.interval > std::numeric_limits<std::int16_t>::max() ||
      in.count > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
    return false;
  out->unused = in.reserved0;
  out->endDate = in.endTime;
  out->interval = static_cast<std::int16_t>(in.interval);
  out->typeBits = static_cast<std::int16_t>(in.kind);
  out->firstMask = in.dayMask;
  out->secondMask = in.weekdayMask;
  out->count = static_cast<std::int32_t>(in.count);
  return true;
}

int StoreImportedEvent(CalendarEventRecord& record, const ImportRepeatRecord* repeat) {
  EventRepeatRule rule;
  if (repeat && !RepeatRuleFromImport(*repeat, &rule)) return -2;
  record.repeatRule = repeat ? &rule : nullptr;
  const int r = AddImportedEvent(record);
  record.repeatRule = nullptr;  // the rule lives only for this call
  return r;
}

using StoreOne = int (*)(CalendarEventRecord&, const ImportRepeatRecord*);

void StoreImportedEvents(std::vector<ImportedEvent>& events) {
  const auto* one = EventStore().storeCalendarEvent.target<StoreOne>();
  if (!one || *one != StoreImportedEvent) {
    for (ImportedEvent& e : events)
      e.result = EventStore().storeCalendarEvent ? EventStore().storeCalendarEvent(*e.record, e.repeat) : -2;
    return;
  }
  // The rules live for the whole import; a number the store cannot hold refuses its event.
  std::vector<EventRepeatRule> rules(events.size());
  std::vector<CalendarEventRecord*> records;
  std::vector<std::size_t> which;
  for (std::size_t i = 0; i < events.size(); ++i) {
    ImportedEvent& e = events[i];
    e.result = -2;
    if (e.repeat && !RepeatRuleFromImport(*e.repeat, &rules[i])) continue;
    e.record->repeatRule = e.repeat ? &rules[i] : nullptr;
    records.push_back(e.record);
    which.push_back(i);
  }
  std::vector<int> results;
  AddImportedEvents(records, results);
  for (std::size_t k = 0; k < which.size(); ++k) {
    events[which[k]].result = results[k];
    events[which[k]].record->repeatRule = nullptr;
  }
}

EventStoreServices RepeatStoreServices() {
  EventStoreServices s;
  s.storeCalendarEvent = StoreImportedEvent;
  s.storeCalendarEvents = StoreImportedEvents;
  return s;
}

}  // namespace

EventStoreServices& EventStore() {
  static EventStoreServices services = RepeatStoreServices();
  return services;
}

void ResetEventStore() { EventStore() = RepeatStoreServices(); }

}  // namespace exch
