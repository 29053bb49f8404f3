// The schedule's settings as the pane uses them: the calendar's settings block made safe (an
// interval the layout can divide by, a day that starts before it ends), the interval's grid in
// slots, and the default flags word of new entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "calendar/rules/CalendarSettings.h"

// Index of the flags kept in cal::ScheduleSettings::flags.
inline constexpr int kScheduleShowTimeRange = 1;
inline constexpr int kScheduleListMode = 2;

// Replaces an interval other than 15, 30, 45 or 60 minutes by the default, and start and end
// times out of range (hours 0-24, minutes 0-59) or not in order by the default day. 1 when the
// settings were already sound.
int SanitizeScheduleSettings(cal::ScheduleSettings& settings);
// The first and last slot of the interval lines and the interval in slots.
int ScheduleStartSlot(const cal::ScheduleSettings& settings);
int ScheduleEndSlot(const cal::ScheduleSettings& settings);
int ScheduleStepSlots(const cal::ScheduleSettings& settings);
// The default flags word from its hexadecimal text: the value of the hexadecimal prefix (0 when
// none), read as a flags word.
std::uint32_t ParseDefaultFlagsText(std::string_view text);
