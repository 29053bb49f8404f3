/*
 * Checks the home zone's yearly change rules, its offsets and its conversions between local and
 * UTC fields. Each zone test picks a city in the time library first and then constructs a
 * HomeTimeZone, which takes its rules from that city. Offsets are minutes to add to local time to
 * get UTC, so zones east of Greenwich are negative. Years in time fields and in resolved rules
 * count from 1900, so 121 is 2021.
 */
#include <gtest/gtest.h>

#include "engine/HomeTimeZone.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/ZnTime.h"
#include "tests/platform/maker/TimeFixture.h"

namespace {

using timefixture::Utc;
using timefixture::Wall;


// Returns the fields by value, so each caller holds its own copy.
TimeFields UtcFields(TimeValue v) { return *ZnUtcTime(&v); }

class HomeZone : public timefixture::TimeTest {};

TEST_F(HomeZone, LastOccurrenceFallsOnTheFourthOrFifthWeekday) {
  // A rule with year 0 names a weekday within a month: here month 3, weekday 0 (Sunday), and 5 for
  // the last one. In 2021 the fifth Sunday of March does not exist and the result falls back to
  // the 28th.
  const SYSTEMTIME last{0, 3, 0, 5, 2, 0, 0, 0};
  const SYSTEMTIME second{0, 3, 0, 2, 2, 0, 0, 0};
  SYSTEMTIME r{};
  ASSERT_EQ(ResolveTransitionDay(121, last, &r), 1);  // March 2021: four Sundays
  EXPECT_EQ(r.wDay, 28);
  EXPECT_EQ(r.wYear, 121);
  EXPECT_EQ(r.wHour, 2);
  ASSERT_EQ(ResolveTransitionDay(120, last, &r), 1);  // March 2020: five Sundays
  EXPECT_EQ(r.wDay, 29);
  ASSERT_EQ(ResolveTransitionDay(121, second, &r), 1);
  EXPECT_EQ(r.wDay, 14);
  ASSERT_EQ(ResolveTransitionDay(120, second, &r), 1);
  EXPECT_EQ(r.wDay, 8);
  // A rule with a year of its own, or without a month, is not a yearly rule and gives 0.
  const SYSTEMTIME fixed{2021, 3, 0, 5, 2, 0, 0, 0};
  EXPECT_EQ(ResolveTransitionDay(121, fixed, &r), 0);
  const SYSTEMTIME noMonth{0, 0, 0, 5, 2, 0, 0, 0};
  EXPECT_EQ(ResolveTransitionDay(121, noMonth, &r), 0);
}

TEST_F(HomeZone, SouthernZoneIsInSummerTimeOverTheTurnOfTheYear) {
  ASSERT_EQ(ZnSetLocalCity("Sydney"), 1);
  HomeTimeZone zone;
  EXPECT_EQ(zone.DaylightDate.wMonth, 10);
  EXPECT_EQ(zone.StandardDate.wMonth, 4);
  // The April change back comes before the October change to summer time, so January and December
  // both lie in summer time.
  EXPECT_EQ(zone.DaylightFirst, 0);
  EXPECT_EQ(zone.IsDaylightTime(UtcFields(Utc(2021, 1, 15, 0, 0))), 1);
  EXPECT_EQ(zone.IsDaylightTime(UtcFields(Utc(2021, 12, 15, 0, 0))), 1);
  EXPECT_EQ(zone.IsDaylightTime(UtcFields(Utc(2021, 6, 15, 0, 0))), 0);
  // Sydney's standard offset is -600 and summer time takes off another 60 minutes.
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 1, 15, 0, 0)), -660);
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 6, 15, 0, 0)), -600);
  EXPECT_EQ(zone.HasZoneRules(), 1);
}

TEST_F(HomeZone, ZoneWithoutRulesIsNeverInSummerTime) {
  ASSERT_EQ(ZnSetLocalCity("Kolkata"), 1);
  HomeTimeZone zone;
  EXPECT_EQ(zone.HasZoneRules(), 0);
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(zone.IsDaylightTime(UtcFields(Utc(2021, month, 10, 12, 0))), 0);
    EXPECT_EQ(zone.OffsetAt(Utc(2021, month, 10, 12, 0)), -330);
  }
}

TEST_F(HomeZone, ZeroBiasZoneWithSummerTimeHasRules) {
  ASSERT_EQ(ZnSetLocalCity("London"), 1);
  HomeTimeZone zone;
  EXPECT_EQ(zone.Bias, 0);
  EXPECT_EQ(zone.HasZoneRules(), 1) << "a zero bias does not mean no rules";
  EXPECT_EQ(zone.IsDaylightTime(UtcFields(Utc(2021, 7, 1, 12, 0))), 1);
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 7, 1, 12, 0)), -60);
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 1, 1, 12, 0)), 0);
  // 28 March 2021 01:00 UTC summer time begins; 31 October 2021 01:00 UTC it ends.
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 3, 28, 0, 59, 59)), 0);
  // The new offset holds from the very second of the change; one second earlier the old one still
  // applies.
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 3, 28, 1, 0)), -60);
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 10, 31, 0, 59, 59)), -60);
  EXPECT_EQ(zone.OffsetAt(Utc(2021, 10, 31, 1, 0)), 0);
}

TEST_F(HomeZone, OffsetChangesAtTheExactInstants) {
  ASSERT_EQ(ZnSetLocalCity("New York"), 1);
  HomeTimeZone zone;
  EXPECT_EQ(zone.DaylightFirst, 1);
  // The autumn change is at 06:00 UTC, when the clock goes from 02:00 back to 01:00. So 05:59:59
  // UTC is 01:59:59 summer time, and 06:30 UTC is 01:30 standard time, inside the repeated hour.
  // Only the UTC fields tell the two passes apart.
  const struct { TimeValue utc; LONG offset; } cases[] = {
      {Utc(2021, 3, 14, 6, 59, 59), 300}, {Utc(2021, 3, 14, 7, 0), 240},
      {Utc(2021, 11, 7, 5, 59, 59), 240}, {Utc(2021, 11, 7, 6, 0), 300}, {Utc(2021, 11, 7, 6, 30), 300},
  };
  for (const auto& c : cases) EXPECT_EQ(zone.OffsetAt(c.utc), c.offset) << c.utc;
  // UTC fields back to their instant, also in the repeated hour.
  for (const auto& c : cases) {
    const TimeFields f = UtcFields(c.utc);
    TimeValue back = 0;
    ASSERT_EQ(zone.UtcFieldsToTime(&f, &back), 1);
    EXPECT_EQ(back, c.utc);
  }
  TimeFields change;
  // The argument only selects the year: a day in June gives the November change, and months count
  // from 0.
  ASSERT_EQ(zone.StandardTransition(Utc(2021, 6, 1, 0, 0), &change), 1);
  EXPECT_EQ(change.tm_mon, 10);
  EXPECT_EQ(change.tm_mday, 7);
  ASSERT_EQ(zone.DaylightTransition(Utc(2021, 6, 1, 0, 0), &change), 1);
  EXPECT_EQ(change.tm_mon, 2);
  EXPECT_EQ(change.tm_mday, 14);
  TimeFields local{};
  local.tm_year = 121;
  local.tm_mon = 6;
  local.tm_mday = 1;
  local.tm_hour = 8;
  local.tm_isdst = -1;
  TimeFields utc;
  zone.LocalFieldsToUtcFields(&local, &utc);
  // 08:00 on 1 July is summer time, 240 minutes behind UTC, hence 12:00.
  EXPECT_EQ(utc.tm_hour, 12);
}

// The two yearly changes as the engine reports them (local fields and UTC fields) name the very
// instants at which OffsetAt and IsDaylightTime switch, in both hemispheres and at a half-hour
// offset; a zone without summer time reports no change.
TEST_F(HomeZone, ReportedChangesAreTheInstantsTheOffsetSwitches) {
  const struct {
    const char* city;
    int year;
    TimeValue toSummer;    // UTC instant of the change to summer time
    TimeValue toStandard;  // UTC instant of the change back
  } cases[] = {
      {"New York", 2021, Utc(2021, 3, 14, 7, 0), Utc(2021, 11, 7, 6, 0)},
      {"New York", 2022, Utc(2022, 3, 13, 7, 0), Utc(2022, 11, 6, 6, 0)},
      {"London", 2021, Utc(2021, 3, 28, 1, 0), Utc(2021, 10, 31, 1, 0)},
      {"Sydney", 2021, Utc(2021, 10, 2, 16, 0), Utc(2021, 4, 3, 16, 0)},
      {"Adelaide", 2023, Utc(2023, 9, 30, 16, 30), Utc(2023, 4, 1, 16, 30)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.city) + " " + std::to_string(c.year));
    ASSERT_EQ(ZnSetLocalCity(c.city), 1);
    HomeTimeZone zone;
    const LONG summer = zone.Bias + zone.DaylightBias;
    const struct {
      // The rule is a reference into zone, so this table must not outlive it.
      const SYSTEMTIME& rule;
      TimeValue at;
      LONG before;
      LONG after;
      // A member pointer lets one loop body check both directions, each with its own transition
      // method.
      int (HomeTimeZone::*local)(TimeValue, TimeFields*) const;
    } changes[] = {
        {zone.DaylightDate, c.toSummer, zone.Bias, summer, &HomeTimeZone::DaylightTransition},
        {zone.StandardDate, c.toStandard, summer, zone.Bias, &HomeTimeZone::StandardTransition},
    };
    for (const auto& change : changes) {
      EXPECT_EQ(zone.OffsetAt(change.at - 1), change.before);
      EXPECT_EQ(zone.OffsetAt(change.at), change.after);
      SYSTEMTIME utc{};
      ASSERT_EQ(TransitionUtcTime(c.year - 1900, change.rule, &utc), 1);
      // The UTC date can differ from the local one: Sydney's change on 3 October at 02:00 standard
      // time is 2 October 16:00 UTC.
      const SYSTEMTIME want = SystemTimeOfFields(UtcFields(change.at));
      EXPECT_EQ(utc.wYear, want.wYear);
      EXPECT_EQ(utc.wMonth, want.wMonth);
      EXPECT_EQ(utc.wDay, want.wDay);
      EXPECT_EQ(utc.wHour, want.wHour) << "UTC hour of the change";
      EXPECT_EQ(utc.wMinute, want.wMinute);
      TimeFields local{};
      ASSERT_EQ((zone.*change.local)(Utc(c.year, 6, 1, 0, 0), &local), 1);
      const TimeValue at = change.at;
      // The expected fields are the clock just after the change. For New York that is 03:00 in
      // spring, not 02:00, and 01:00 in autumn.
      const TimeFields expected = *ZnLocalTime(&at);
      EXPECT_EQ(local.tm_year, expected.tm_year);
      EXPECT_EQ(local.tm_mon, expected.tm_mon);
      EXPECT_EQ(local.tm_mday, expected.tm_mday);
      EXPECT_EQ(local.tm_hour, expected.tm_hour) << "local hour of the change";
      EXPECT_EQ(local.tm_min, expected.tm_min);
    }
  }
  // New York 2021 spelled out: summer time ends at 06:00 UTC, 01:00 on the standard clock.
  ASSERT_EQ(ZnSetLocalCity("New York"), 1);
  HomeTimeZone york;
  TimeFields end{};
  ASSERT_EQ(york.StandardTransition(Utc(2021, 1, 1, 12, 0), &end), 1);
  EXPECT_EQ(end.tm_hour, 1);
  EXPECT_EQ(end.tm_isdst, 0);
  SYSTEMTIME endUtc{};
  ASSERT_EQ(TransitionUtcTime(121, york.StandardDate, &endUtc), 1);
  EXPECT_EQ(endUtc.wHour, 6);

  ASSERT_EQ(ZnSetLocalCity("Kolkata"), 1);
  HomeTimeZone plain;
  TimeFields none{};
  EXPECT_EQ(plain.StandardTransition(Utc(2021, 6, 1, 0, 0), &none), 0);
  EXPECT_EQ(plain.DaylightTransition(Utc(2021, 6, 1, 0, 0), &none), 0);
  // Without summer time the rule has no month to resolve, so the result is 0 here as well.
  EXPECT_EQ(TransitionUtcTime(121, plain.StandardDate, &endUtc), 0);
}

TEST_F(HomeZone, RefreshSeesOnlyRealChanges) {
  ASSERT_EQ(ZnSetLocalCity("New York"), 1);
  HomeTimeZone zone;
  EXPECT_EQ(zone.Refresh(), 0);
  // Refresh does not count a difference in only the weekday or the seconds as a change, so it
  // returns 0 and leaves these altered values in place.
  zone.StandardDate.wDayOfWeek = 3;
  zone.DaylightDate.wSecond = 30;
  EXPECT_EQ(zone.Refresh(), 0);
  EXPECT_EQ(zone.StandardDate.wDayOfWeek, 3) << "the old rule stays";
  ASSERT_EQ(ZnSetLocalCity("Sydney"), 1);
  EXPECT_EQ(zone.Refresh(), 1);
  EXPECT_EQ(zone.Bias, -600);
  EXPECT_EQ(zone.DaylightFirst, 0);
}

TEST(RuleOrder, ComparesFieldByField) {
  const SYSTEMTIME a{0, 3, 0, 2, 2, 0, 0, 0};
  SYSTEMTIME b = a;
  EXPECT_EQ(SystemTimeLess(a, b), 0);
  EXPECT_EQ(SystemTimeNotAfter(a, b), 1);
  // The full comparisons see one second of difference, CompareRuleDateTime stops at the minutes,
  // and CompareRuleDate leaves out the time of day.
  b.wSecond = 1;
  EXPECT_EQ(SystemTimeLess(a, b), 1);
  EXPECT_EQ(SystemTimeAfter(b, a), 1);
  EXPECT_EQ(CompareRuleDateTime(a, b), 0) << "seconds are not compared";
  b.wMinute = 1;
  EXPECT_EQ(CompareRuleDateTime(a, b), -1);
  EXPECT_EQ(CompareRuleDate(a, b), 0);
  b.wDay = 1;
  EXPECT_EQ(CompareRuleDate(a, b), 1);
}

}  // namespace
