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
  // A message box with the text (error icon): refused rules.
  std::function<void(const std::string& text)> showMessage;
  // A message box with the text (information icon): what an import brought when all went well.
  std::function<void(const std::string& text)> showNotice;
  // A message box with an import's report: an error when entries were skipped, information when
  // all came in and only some were changed to fit. Until a window installs it, the report goes
  // to showMessage.
  std::function<void(const std::string& text, bool skipped)> showReport;
  // Brings the calendar up with a file to take an import (an untitled calendar is saved first,
  // when the user agrees); false when there is none to import into.
  std::function<bool()> prepareImport;
};

CalendarWindowServices& CalendarWindow();
void ResetCalendarWindow();

}  // namespace exch
