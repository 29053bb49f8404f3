/*
 * Holds one settings block in a function-local static and builds entry texts from it.
 * ApplyScheduleSettingsBlock replaces the block as a whole, SetScheduleListModeFlag changes one
 * flag in it, and FormatScheduleEntryPrefixText reads the flags at the moment of the call.
 */
#include "panes/rules/ScheduleState.h"

#include "engine/SlotEngine.h"
#include "frame/shared/DateHelpers.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"

namespace {

cal::ScheduleSettings& Settings() {
  static cal::ScheduleSettings settings;
  return settings;
}

}  // namespace

int ApplyScheduleSettingsBlock(cal::ScheduleSettings settings) {
  // Works on the by-value copy before the static block is replaced, so the caller's block stays as
  // it was.
  const int sound = SanitizeScheduleSettings(settings);
  Settings() = settings;
  SetScheduleDefaultLength(settings.interval);
  return sound;
}

const cal::ScheduleSettings& CurrentScheduleSettings() { return Settings(); }

// Any non-zero `on` is stored as 1.
int SetScheduleListModeFlag(int on) {
  const int old = Settings().flags[kScheduleListMode] ? 1 : 0;
  Settings().flags[kScheduleListMode] = on ? 1 : 0;
  return old;
}

std::string FormatScheduleTimeRange(std::uint32_t time) {
  return TimeOfDayLowerText(StartHourOf(time), StartMinuteOf(time)) + "-" +
         TimeOfDayLowerText(EndHourOf(time), EndMinuteOf(time));
}

std::string FormatScheduleEntryPrefixText(const ScheduleEntry& entry) {
  const cal::ScheduleSettings& s = Settings();
  const bool withTimes = s.flags[kScheduleShowTimeRange] || s.flags[kScheduleListMode];
  return FormatScheduleEntryHead(entry, withTimes ? FormatScheduleTimeRange(entry.time) : std::string());
}
