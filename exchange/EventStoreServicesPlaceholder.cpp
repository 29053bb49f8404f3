// Stand-in for the event store's import call until the repeat store is built: nothing is
// stored, and the import reports each event as not stored. The repeat store replaces this file.
#include "exchange/EventStoreServices.h"

namespace exch {

namespace {
EventStoreServices Placeholder() {
  EventStoreServices s;
  s.storeCalendarEvent = [](CalendarEventRecord&, const ImportRepeatRecord*) { return -1; };
  return s;
}
}  // namespace

EventStoreServices& EventStore() {
  static EventStoreServices services = Placeholder();
  return services;
}

void ResetEventStore() { EventStore() = Placeholder(); }

}  // namespace exch
