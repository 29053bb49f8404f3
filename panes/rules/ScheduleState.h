// What the one schedule of the program shows by: its settings (made sound before they are
// kept) and its list mode, and the display texts that depend on them.
#pragma once

#include <cstdint>
#include <string>

#include "calendar/rules/CalendarSettings.h"
#include "engine/ScheduleEntry.h"

// Keeps the settings block (made sound first) and gives the slot engine its interval. 1 when the
// block was sound as given.
int ApplyScheduleSettingsBlock(cal::ScheduleSettings settings);
const cal::ScheduleSettings& CurrentScheduleSettings();
// Turns the list mode on or off; the mode it replaced.
int SetScheduleListModeFlag(int on);
// The entry's start and end as local times of day in lower case, "9:00am-10:30am".
std::string FormatScheduleTimeRange(std::uint32_t time);
// The entry's head as the schedule shows it: with its time range while the show-time-range
// setting or the list mode is on.
std::string FormatScheduleEntryPrefixText(const ScheduleEntry& entry);
