// The end kept after the start when the start changes.
#include <gtest/gtest.h>

#include "glance/rules/TimeRangeRules.h"
#include "panes/rules/AdvanceEndTime.h"

namespace {

constexpr int At(int h, int m) { return h * 60 + m; }

TEST(PanesRulesAdvanceEndTime, EndsAtOrBeforeTheStartMoveOnToTheNextHalfHour) {
  struct Case { int start, end; bool quarter; int expected; };
  const Case cases[] = {
      {At(10, 9), At(10, 5), false, At(11, 0)},   // raised to 10:10, then the next half hour 30 minutes on
      {At(9, 59), At(9, 0), false, At(10, 30)},   // raised to 10:00
      {At(23, 39), At(23, 0), false, At(23, 59)},
      {At(10, 0), At(10, 30), false, At(10, 30)},  // already after the start: unchanged
      {At(10, 0), At(9, 0), true, At(10, 30)},     // quarter steps: 10:15 raised, then 10:30
      {At(10, 45), At(10, 0), true, At(11, 15)},
      {At(23, 50), At(23, 50), true, At(23, 45)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(panes::AdvanceEndTime(c.start, c.end, c.quarter), c.expected) << c.start << " " << c.end;
  EXPECT_EQ(glance::EarliestEndMinutes(At(10, 59), false), At(11, 0));
  EXPECT_EQ(glance::EarliestEndMinutes(At(23, 59), false), At(23, 59));
  EXPECT_EQ(glance::EarliestEndMinutes(At(10, 50), true), At(11, 0));
}

}  // namespace
