// What the day feeds read of the calendar window besides the planner stores: the dated periods,
// the holiday rules and their dates in a year, and the calls' label list. Each is a replaceable
// hook; CalendarDaySourcesPlaceholder.cpp answers until the calendar's holidays and periods are
// built: no periods, no holidays, no labels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/maker/TimeTypes.h"

namespace print {

struct DatedPeriod {
  TimeValue first = 0;
  TimeValue last = 0;
  std::uint8_t kind = 0;    // 0 whole days, 1 first half, 2 second half
  std::uint8_t colour = 0;  // 0-15
  std::string name;         // at most 48 bytes
};

struct HolidayDate {
  TimeValue date = 0;
  int sound = -1;  // 0 or more: the holiday has a reminder
  std::string name;
};

struct CalendarDaySources {
  // 1 read, 0 no file, -1 out of memory, -2 unreadable file.
  std::function<int(const std::string& calendarFolder, std::vector<DatedPeriod>& periods)> loadDatedPeriods;
  // The holidays falling in a year (years since 1900): 1, 0 no file, -1 memory, -2 unreadable.
  std::function<int(const std::string& calendarFolder, int year, std::vector<HolidayDate>& dates)> holidayOccurrences;
  // The calls' label list and the text of its "none" entry.
  std::function<void(std::vector<std::string>& labels, std::string& noLabel)> callLabels;
};

// The hooks in use; tests and the calendar replace them.
CalendarDaySources& DaySources();
// Takes the calendar's readers out again.
void ResetDaySources();

}  // namespace print
