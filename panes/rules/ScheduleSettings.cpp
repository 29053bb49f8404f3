/*
 * Checks the schedule's settings and turns them into quarter-hour slot numbers. The slot functions
 * check nothing themselves beyond capping the last slot and the smallest step, so settings have to
 * pass through SanitizeScheduleSettings first.
 */
#include "panes/rules/ScheduleSettings.h"

namespace {

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

int SanitizeScheduleSettings(cal::ScheduleSettings& s) {
  const cal::ScheduleSettings d;
  int sound = 1;
  if (s.interval != 15 && s.interval != 30 && s.interval != 45 && s.interval != 60) {
    s.interval = d.interval;
    sound = 0;
  }
  const bool timesOk = InRange(s.startHour, 0, 24) && InRange(s.endHour, 0, 24) && InRange(s.startMinute, 0, 59) &&
                       InRange(s.endMinute, 0, 59) &&
                       s.startHour * 60 + s.startMinute < s.endHour * 60 + s.endMinute;
  // The four times are replaced together, because one default beside a kept time could again put
  // the start after the end.
  if (!timesOk) {
    s.startHour = d.startHour;
    s.startMinute = d.startMinute;
    s.endHour = d.endHour;
    s.endMinute = d.endMinute;
    sound = 0;
  }
  return sound;
}

int ScheduleStartSlot(const cal::ScheduleSettings& s) { return s.startHour * 4 + s.startMinute / 15; }

int ScheduleEndSlot(const cal::ScheduleSettings& s) {
  const int slot = s.endHour * 4 + s.endMinute / 15;
  // An end of 24:00 gives 96, one past the day's last slot.
  return slot > 95 ? 95 : slot;
}

int ScheduleStepSlots(const cal::ScheduleSettings& s) {
  const int step = s.interval / 15;
  return step > 0 ? step : 1;
}

std::uint32_t ParseDefaultFlagsText(std::string_view text) {
  std::uint32_t value = 0;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) break;
    // "0x1F" gives 1, then 1 * 16 + 15 = 31; beyond eight digits the highest ones are shifted out.
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return value;
}
