// The hooks start empty-handed: before a calendar installs its readers there is no calendar, so
// no periods, no holidays and no labels.
#include "print/feeds/CalendarDaySources.h"

namespace print {

namespace {
CalendarDaySources NoCalendar() {
  CalendarDaySources s;
  s.loadDatedPeriods = [](const std::string&, std::vector<DatedPeriod>& periods) {
    periods.clear();
    return 0;
  };
  s.holidayOccurrences = [](const std::string&, int, std::vector<HolidayDate>& dates) {
    dates.clear();
    return 0;
  };
  s.callLabels = [](std::vector<std::string>& labels, std::string& noLabel) {
    labels.clear();
    noLabel.clear();
  };
  return s;
}
}  // namespace

CalendarDaySources& DaySources() {
  static CalendarDaySources sources = NoCalendar();
  return sources;
}

void ResetDaySources() { DaySources() = NoCalendar(); }

}  // namespace print
