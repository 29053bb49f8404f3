// What the vCalendar import needs of the event store: storing a new event, one-off or as a
// repeating series, through the repeat store.
#pragma once

#include <functional>
#include <vector>

#include "engine/CalendarEventRecord.h"
#include "exchange/RepeatRule.h"

namespace exch {

// One event of an import and what storing it gave.
struct ImportedEvent {
  CalendarEventRecord* record = nullptr;
  const ImportRepeatRecord* repeat = nullptr;
  int result = 0;
};

struct EventStoreServices {
  // Stores a new event (with a repeat record: as a series); fills the record's id. > 0 when
  // stored, a negative code otherwise.
  std::function<int(CalendarEventRecord& record, const ImportRepeatRecord* repeat)> storeCalendarEvent;
  // Stores all events of an import as one change, each result as storeCalendarEvent's. The
  // calendar's own store keeps the whole import or none of it; a store put in place of the
  // single-event one (a stand-in) gets every event through that one.
  std::function<void(std::vector<ImportedEvent>& events)> storeCalendarEvents;
};

EventStoreServices& EventStore();
// Puts the placeholder back (tests).
void ResetEventStore();

}  // namespace exch
