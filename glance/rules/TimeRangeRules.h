// The steps of a start and end time pair kept in order: the earliest end a start allows and
// the end proposed after the start changed, in minutes after midnight.
#pragma once

namespace glance {

inline constexpr int kLastMinute = 23 * 60 + 59;

// With quarter hours: start + 15, a start at minute 45 or later gives the next full hour, a
// start from 23:45 gives 23:45. Else start + 1, 23:59 staying 23:59.
int EarliestEndMinutes(int start, bool quarterHours);
// The next end after `end`: with quarter hours +15 rounded up to the quarter (45 or later: the
// next full hour, 23:45 at hour 23); else +30 rounded up to the half hour (30 or later: the
// next full hour, 23:59 at hour 23). Never past 23:59.
int NextEndMinutes(int end, bool quarterHours);

struct TimeRangeStep {
  int earliestEnd = 0;
  int end = 0;  // the end control's new value
};
// After the start changed: the end's earliest value, and the end clamped to it and advanced.
TimeRangeStep AdvanceEndMinutes(int start, int end, bool quarterHours);

}  // namespace glance
