/*
 * Pure arithmetic on minutes after midnight that keeps an end time behind its start. A changed
 * start first yields the earliest end, the old end is raised to it, and the result is then moved
 * on one step.
 */
#include "glance/rules/TimeRangeRules.h"

#include <algorithm>

namespace glance {

int EarliestEndMinutes(int start, bool quarterHours) {
  if (quarterHours) {
    if (start >= 23 * 60 + 45) return 23 * 60 + 45;
    if (start % 60 >= 45) return start - start % 60 + 60;
    return start + 15;
  }
  return std::min(start + 1, kLastMinute);
}

int NextEndMinutes(int end, bool quarterHours) {
  const int hour = end / 60, minute = end % 60;
  int next;
  if (quarterHours) {
    // Minute 45 or later is handled apart so that hour 23 stays within the day.
    if (minute >= 45) next = hour == 23 ? 23 * 60 + 45 : (hour + 1) * 60;
    else next = (end + 15 + 14) / 15 * 15;
  } else {
    if (minute >= 30) next = hour == 23 ? kLastMinute : (hour + 1) * 60;
    else next = (end + 30 + 29) / 30 * 30;
  }
  // Rounding up can reach midnight: 23:40 with quarter hours gives 1440, which is held at 23:59.
  return std::min(next, kLastMinute);
}

TimeRangeStep AdvanceEndMinutes(int start, int end, bool quarterHours) {
  TimeRangeStep step;
  step.earliestEnd = EarliestEndMinutes(start, quarterHours);
  // The control holds the end at its earliest value.
  const int held = std::max(end, step.earliestEnd);
  // The end moves on even when it was just raised: start 10:00 and end 9:00 with quarter hours
  // give 10:15, then 10:30.
  step.end = NextEndMinutes(held, quarterHours);
  return step;
}

}  // namespace glance
