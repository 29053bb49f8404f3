// What the vCalendar import needs of the calendar window and its schedule pane: refreshing the
// schedule for a stored event, and showing the day of the last one (messages 1425 and 1426).
#pragma once

#include <functional>
#include <string>

#include "engine/CalendarEventRecord.h"

namespace exch {

struct CalendarWindowServices {
  std::function<void(const CalendarEventRecord& record)> refreshScheduleForEvent;
  // Set-date message 1425, then save-and-reload 1426, with the event's start.
  std::function<void(TimeValue start)> showDayOfEvent;
  // A message box with the text (error icon): refused rules and the import's report.
  std::function<void(const std::string& text)> showMessage;
  // A message box with the text (information icon): what an import brought when all went well.
  std::function<void(const std::string& text)> showNotice;
  // Brings the calendar up with a file to take an import (an untitled calendar is saved first,
  // when the user agrees); false when there is none to import into.
  std::function<bool()> prepareImport;
};

CalendarWindowServices& CalendarWindow();
void ResetCalendarWindow();

}  // namespace exch
