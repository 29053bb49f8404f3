// What page writers ask of the open calendar: its report options by key, and the document name
// of print jobs. The calendar window fills the values' source when it starts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "calendar/rules/CalendarSettings.h"
#include "platform/maker/TimeTypes.h"

namespace print {

struct ReportOptionValues {
  std::array<std::uint16_t, 4> settingsWords{};  // the first four words of the calendar settings
  std::uint16_t plannerOptions = 0;
  // Per pane (schedule, calls, day list, to-do): first visible row, visible rows, state value,
  // row count.
  std::array<int, 4> firstVisible{}, visibleRows{}, stateValue{}, rowCount{};
  cal::ScheduleSettings schedule;
  int dayListColumn = 0;
  int toDoColumn = 0;
  TimeValue shownDate = 0;
  bool haveCalendar = false;
  std::string calendarPath;
};

// The source of the values; without a calendar it gives an untitled calendar of defaults.
std::function<ReportOptionValues()>& ReportOptionSource();

// The option of a key (taken as 16 bits); -1 for key 7 and any key outside 5-28.
int QueryReportOptionOf(int key, const ReportOptionValues& values);
int QueryReportOption(int key);
// Copies the print jobs' document name (the "untitled" text for an untitled calendar, else its
// path) into the buffer without splitting a character: 1 when the path fit, else 0.
int GetCalendarDocName(char* buffer, int size);

}  // namespace print
