// The decisions of the calendar's one-second clock: when to repaint the schedule, when the day
// rolls over, when due alarms are checked, and how the shown date follows the time of day.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/maker/TimeTypes.h"

namespace cal {

// The clock's memory between ticks.
struct ClockState {
  std::uint16_t ticks = 0;
  TimeValue lastCheck = 0;  // C: the last alarm check or roll-over, 0 before the first tick
  // The day the clock last rolled over to (or started on). Kept apart from C, so that an alarm
  // check while a dialog defers the roll-over does not make the new day look seen.
  TimeValue dayOfClock = 0;
  bool rolling = false;     // guards against a roll-over re-entering through nested messages
};

// What one tick asks of the calendar window.
struct ClockHooks {
  std::function<void()> repaintSchedule;
  // The day changed since `previousDay`: carry entries forward, stamp the date, move to `now`.
  std::function<void(TimeValue previousDay, TimeValue now)> rollOver;
  std::function<void()> checkAlarms;
};

struct ClockTickResult {
  bool ran = false;          // false in years after 2029
  bool repainted = false;
  bool rolledOver = false;
  bool alarmsChecked = false;
  TimeValue currentDate = 0;  // the shown date with the clock's time of day (unchanged after a roll-over)
};

// Every 900 ticks the schedule repaints while today is shown; a roll-over waits while
// `dialogOpen`; alarms are checked on the first tick, a minute after the last check, when the
// clock went back, and at the hour's turn.
ClockTickResult ClockTick(ClockState& state, TimeValue now, TimeValue currentDate, bool dialogOpen,
                          const ClockHooks& hooks);

}  // namespace cal
