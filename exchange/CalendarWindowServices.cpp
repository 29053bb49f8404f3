// The import's way to the calendar window. Until the calendar starts and installs its own
// (InstallCalendarWindowServices), there is no window to refresh, no day to show and no message.
#include "exchange/CalendarWindowServices.h"

namespace exch {

namespace {
CalendarWindowServices NoCalendarWindow() {
  CalendarWindowServices s;
  s.refreshScheduleForEvent = [](const CalendarEventRecord&) {};
  s.showDayOfEvent = [](TimeValue) {};
  s.showMessage = [](const std::string&) {};
  s.showNotice = [](const std::string&) {};
  s.showReport = [](const std::string& text, bool) { CalendarWindow().showMessage(text); };
  s.prepareImport = [] { return true; };
  return s;
}
}  // namespace

CalendarWindowServices& CalendarWindow() {
  static CalendarWindowServices services = NoCalendarWindow();
  return services;
}

void ResetCalendarWindow() { CalendarWindow() = NoCalendarWindow(); }

}  // namespace exch
