// Stand-in for the calendar window and its schedule pane until they are built: no window is
// refreshed and no day is shown, no message appears. The calendar window replaces this file.
#include "exchange/CalendarWindowServices.h"

namespace exch {

namespace {
CalendarWindowServices Placeholder() {
  CalendarWindowServices s;
  s.refreshScheduleForEvent = [](const CalendarEventRecord&) {};
  s.showDayOfEvent = [](TimeValue) {};
  s.showMessage = [](const std::string&) {};
  return s;
}
}  // namespace

CalendarWindowServices& CalendarWindow() {
  static CalendarWindowServices services = Placeholder();
  return services;
}

void ResetCalendarWindow() { CalendarWindow() = Placeholder(); }

}  // namespace exch
