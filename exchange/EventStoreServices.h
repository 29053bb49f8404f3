// What the vCalendar import needs of the event store: storing a new event, one-off or as a
// repeating series, through the repeat store.
#pragma once

#include <functional>

#include "engine/CalendarEventRecord.h"
#include "exchange/RepeatRule.h"

namespace exch {

struct EventStoreServices {
  // Stores a new event (with a repeat record: as a series); fills the record's id. > 0 when
  // stored, a negative code otherwise.
  std::function<int(CalendarEventRecord& record, const ImportRepeatRecord* repeat)> storeCalendarEvent;
};

EventStoreServices& EventStore();
// Puts the placeholder back (tests).
void ResetEventStore();

}  // namespace exch
