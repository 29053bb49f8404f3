/*
 * Turns each tick into decisions on repainting, day roll-over, alarms and the shown date. Memory
 * stays in the caller's ClockState, and actions go through hooks; an unset hook is skipped, though
 * its decision is still reported.
 */
#include "calendar/rules/ClockRules.h"

#include <cstdlib>

#include "calendar/rules/CalendarDates.h"
#include "platform/maker/ZnTime.h"

namespace cal {
namespace {

constexpr int kTicksPerRepaint = 900;
constexpr int kLastYearSince1900 = 129;

TimeFields Local(TimeValue t) { return *ZnLocalTime(&t); }

}  // namespace

ClockTickResult ClockTick(ClockState& state, TimeValue now, TimeValue currentDate, bool dialogOpen,
                          const ClockHooks& hooks) {
  ClockTickResult result;
  result.currentDate = currentDate;
  const TimeFields T = Local(now);
  if (T.tm_year > kLastYearSince1900) return result;
  result.ran = true;
  if (++state.ticks >= kTicksPerRepaint) {
    state.ticks = 0;
    if (CompareDates(currentDate, now) == 0) {
      result.repainted = true;
      if (hooks.repaintSchedule) hooks.repaintSchedule();
    }
  }
  // Read before a roll-over moves lastCheck. After a check at 23:59 and a roll-over at 0:00, the
  // minutes still differ by 59, so alarms run although `since` is 0.
  const TimeFields L = Local(state.lastCheck);
  const bool started = state.dayOfClock != 0;
  // The first tick only records the day; without a known earlier day there is nothing to roll
  // over.
  if (!started) state.dayOfClock = now;
  const TimeFields D = Local(state.dayOfClock);
  const bool due = T.tm_year > D.tm_year || T.tm_yday > D.tm_yday;
  if (due && started && !dialogOpen && !state.rolling) {
    state.rolling = true;
    if (hooks.rollOver) hooks.rollOver(state.dayOfClock, now);
    // Whether or not the panes could follow, this day's roll-over is done: the next comes with
    // the next day, not with the next second.
    state.lastCheck = now;
    state.dayOfClock = now;
    state.rolling = false;
    result.rolledOver = true;
  } else {
    TimeFields shown = Local(currentDate);
    shown.tm_sec = T.tm_sec;
    shown.tm_min = T.tm_min;
    shown.tm_hour = T.tm_hour;
    // -1 leaves daylight saving to be worked out for the shown date, which may differ from
    // today's.
    shown.tm_isdst = -1;
    result.currentDate = ZnMakeTime(&shown);
  }
  const TimeValue since = now - state.lastCheck;
  if (std::abs(T.tm_min - L.tm_min) < 5 && since >= 0 && since <= 59) return result;
  state.lastCheck = now;
  result.alarmsChecked = true;
  if (hooks.checkAlarms) hooks.checkAlarms();
  return result;
}

}  // namespace cal
