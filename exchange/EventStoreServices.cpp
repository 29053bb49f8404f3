// The vCalendar import's events go into the calendar through the repeat store: a one-off event
// into its day, a repeating one as a series with its occurrences, all or nothing.
#include "exchange/EventStoreServices.h"

#include <limits>

#include "engine/EventRepeatRule.h"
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

EventStoreServices RepeatStoreServices() {
  EventStoreServices s;
  s.storeCalendarEvent = StoreImportedEvent;
  return s;
}

}  // namespace

EventStoreServices& EventStore() {
  static EventStoreServices services = RepeatStoreServices();
  return services;
}

void ResetEventStore() { EventStore() = RepeatStoreServices(); }

}  // namespace exch
