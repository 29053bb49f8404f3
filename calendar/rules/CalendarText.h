// The calendar's resource texts and its clock: one cached loader, and the source of "now" that
// every calendar rule reads (a test sets its own).
#pragma once

#include <functional>
#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/sys/WinTypes.h"

namespace cal {

// The text of a resource string, at most maxChars bytes; empty when it is missing.
std::string CalendarText(UINT id, std::size_t maxChars = 1024);

// The current time as the calendar sees it.
TimeValue CalendarNow();
// Replaces the calendar's clock (null: the system clock again).
void SetCalendarTimeSource(std::function<TimeValue()> source);

}  // namespace cal
