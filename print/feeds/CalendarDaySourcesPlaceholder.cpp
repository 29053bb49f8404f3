// The calendar's dated periods, holidays and call labels are not built yet: no periods, no
// holidays, no labels.
#include "print/feeds/CalendarDaySources.h"

namespace print {

namespace {
CalendarDaySources Placeholders() {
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
  static CalendarDaySources sources = Placeholders();
  return sources;
}

void ResetDaySources() { DaySources() = Placeholders(); }

}  // namespace print
