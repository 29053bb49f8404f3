// The planner and ring-binder pages' days read from a calendar's stores through the display-free
// day feeds: the schedule as the slot engine builds the day (repeating entries included), the
// calls with their labels, the day list, the year's to-do lists and the holiday text.
#pragma once

#include <string>

#include "calendar/rules/CalendarSettings.h"
#include "print/planner/PlannerDays.h"

namespace print::planner {

// What the calendar's panes show that the pages follow.
struct PlannerFeedSettings {
  cal::ScheduleSettings schedule;
  int dayListColumn = 13050;
  int toDoColumn = 13050;
};

// Reads the asked parts of a day of the calendar at basePath (folder and name, no extension). A
// part whose store cannot be read stays unusable, so its panel prints an empty frame.
PlannerDay ReadCalendarPlannerDay(const std::string& basePath, const PlannerFeedSettings& settings, TimeValue day,
                                  unsigned parts);

// The pocket-planner grid of the schedule pane's settings (made safe as the pane makes them).
ScheduleGrid GridOfSchedule(const cal::ScheduleSettings& schedule);

}  // namespace print::planner
