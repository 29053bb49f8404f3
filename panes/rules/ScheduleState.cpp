#include "panes/rules/ScheduleState.h"

#include <cctype>

#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/IntlTime.h"
#include "platform/maker/KTime.h"

namespace {

cal::ScheduleSettings& Settings() {
  static cal::ScheduleSettings settings;
  return settings;
}

std::string TimeOfDayLower(int hour, int minute) {
  IntlDateParts parts = IntlLocalParts(CurrentTimeValue(nullptr));
  parts.hour = hour;
  parts.minute = minute;
  parts.second = 0;
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateParts(buffer, parts, INTL_STYLE_TIME_HM | INTL_STYLE_LOWER_CASE);
  std::string text = buffer;
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

int ApplyScheduleSettingsBlock(cal::ScheduleSettings settings) {
  const int sound = SanitizeScheduleSettings(settings);
  Settings() = settings;
  SetScheduleDefaultLength(settings.interval);
  return sound;
}

const cal::ScheduleSettings& CurrentScheduleSettings() { return Settings(); }

int SetScheduleListModeFlag(int on) {
  const int old = Settings().flags[kScheduleListMode] ? 1 : 0;
  Settings().flags[kScheduleListMode] = on ? 1 : 0;
  return old;
}

std::string FormatScheduleTimeRange(std::uint32_t time) {
  return TimeOfDayLower(StartHourOf(time), StartMinuteOf(time)) + "-" +
         TimeOfDayLower(EndHourOf(time), EndMinuteOf(time));
}

std::string FormatScheduleEntryPrefixText(const ScheduleEntry& entry) {
  const cal::ScheduleSettings& s = Settings();
  const bool withTimes = s.flags[kScheduleShowTimeRange] || s.flags[kScheduleListMode];
  return FormatScheduleEntryHead(entry, withTimes ? FormatScheduleTimeRange(entry.time) : std::string());
}
