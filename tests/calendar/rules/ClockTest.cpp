// The clock's decisions: repaint every 900 ticks while today shows, alarm checks on the first
// tick, after a minute, when the clock goes back and at the hour's turn, roll-over at midnight
// unless a dialog is open, and nothing at all after 2029.
#include "RulesTestSupport.h"

#include <vector>

#include "calendar/rules/ClockRules.h"

namespace rules_test {
namespace {

class CalendarClock : public RulesTest {
 protected:
  cal::ClockHooks Hooks() {
    cal::ClockHooks h;
    h.repaintSchedule = [this] { events_.push_back("repaint"); };
    h.rollOver = [this](TimeValue from, TimeValue to) {
      events_.push_back("roll");
      rolls_.emplace_back(from, to);
    };
    h.checkAlarms = [this] { events_.push_back("alarms"); };
    return h;
  }
  cal::ClockTickResult Tick(TimeValue now, TimeValue shown, bool dialog = false) {
    return cal::ClockTick(state_, now, shown, dialog, Hooks());
  }
  cal::ClockState state_;
  std::vector<std::string> events_;
  std::vector<std::pair<TimeValue, TimeValue>> rolls_;
};

TEST_F(CalendarClock, AlarmsAreCheckedOnTheFirstTickThenAfterAMinute) {
  const TimeValue t0 = At(2010, 6, 1, 10, 20, 5);
  EXPECT_TRUE(Tick(t0, t0).alarmsChecked) << "first tick";
  for (int s = 1; s < 60; ++s) EXPECT_FALSE(Tick(t0 + s, t0).alarmsChecked) << s;
  EXPECT_TRUE(Tick(t0 + 60, t0).alarmsChecked) << "a minute after the last check";
  EXPECT_FALSE(Tick(t0 + 61, t0).alarmsChecked);
  EXPECT_TRUE(Tick(t0 + 50, t0).alarmsChecked) << "the clock was set back";
}

TEST_F(CalendarClock, TheHoursTurnChecksAlarmsAtOnce) {
  const TimeValue t0 = At(2010, 6, 1, 10, 59, 30);
  Tick(t0, t0);
  EXPECT_FALSE(Tick(t0 + 20, t0).alarmsChecked);
  EXPECT_TRUE(Tick(t0 + 31, t0).alarmsChecked) << "minute 59 to minute 0";
}

TEST_F(CalendarClock, TheScheduleRepaintsEvery900TicksWhileTodayIsShown) {
  const TimeValue t0 = At(2010, 6, 1, 10, 0, 0);
  int repaints = 0;
  for (int i = 1; i <= 1800; ++i) repaints += Tick(t0 + i, t0).repainted ? 1 : 0;
  EXPECT_EQ(repaints, 2);
  const TimeValue other = At(2010, 6, 5, 10);
  for (int i = 1; i <= 900; ++i) EXPECT_FALSE(Tick(t0 + 1800 + i, other).repainted);
}

TEST_F(CalendarClock, TheShownDateKeepsItsDayAndFollowsTheTimeOfDay) {
  const TimeValue shown = At(2010, 3, 3, 8, 0, 0);
  Tick(At(2010, 6, 1, 10, 0, 0), shown);
  EXPECT_EQ(Tick(At(2010, 6, 1, 10, 15, 42), shown).currentDate, At(2010, 3, 3, 10, 15, 42));
}

TEST_F(CalendarClock, MidnightRollsOverOnceAndWaitsWhileADialogIsOpen) {
  const TimeValue evening = At(2010, 6, 1, 23, 59, 50);
  Tick(evening, evening);
  events_.clear();
  const TimeValue midnight = At(2010, 6, 2, 0, 0, 1);
  // A dialog is open: no roll-over, but the alarms are still checked.
  cal::ClockTickResult r = Tick(midnight, evening, true);
  EXPECT_FALSE(r.rolledOver);
  EXPECT_TRUE(r.alarmsChecked);
  EXPECT_TRUE(rolls_.empty());
  // The dialog closed: the first tick rolls over, from the last check's day.
  r = Tick(midnight + 1, evening);
  ASSERT_TRUE(r.rolledOver);
  ASSERT_EQ(rolls_.size(), 1u);
  EXPECT_EQ(rolls_[0].second, midnight + 1);
  EXPECT_EQ(cal::CompareDates(rolls_[0].first, evening), 0);
  // Not again the next second, even when the panes could not follow.
  for (int s = 2; s < 120; ++s) EXPECT_FALSE(Tick(midnight + s, evening).rolledOver);
  EXPECT_EQ(rolls_.size(), 1u);
}

TEST_F(CalendarClock, NothingHappensAfter2029) {
  const TimeValue late = At(2030, 1, 1, 0, 0, 5);
  for (int i = 0; i < 1000; ++i) {
    const cal::ClockTickResult r = Tick(late + i, late);
    ASSERT_FALSE(r.ran);
    ASSERT_EQ(r.currentDate, late);
  }
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(state_.ticks, 0);
}

}  // namespace
}  // namespace rules_test
