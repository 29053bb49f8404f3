// The expansion of repeat rules: a table of cases, each date list written as text, and the
// agreement of the store zone's and the conversion zone's walks.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "platform/maker/TimeLibrary.h"
#include "platform/maker/ZnTime.h"
#include "store/RepeatExpansion.h"
#include "store/StoreTime.h"
#include "store/StoreZone.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace store;

// The hour is 9 unless given, which the hour check in the table test relies on.
TimeValue Day(int y, int m, int d, int h = 9) { return StoreTime(y, m, d, h, 0, 0).Value(); }

// Dates are joined by single spaces and the last space is dropped, so an empty list gives "" and
// can be compared with the table directly.
std::string Dates(const std::vector<TimeValue>& dates) {
  std::ostringstream out;
  for (TimeValue t : dates) {
    StoreTime s(t);
    const TimeFields& f = s.StoreTimeFields();
    char b[48];  // room for any int the fields hold
    std::snprintf(b, sizeof b, "%04d-%02d-%02d ", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday);
    out << b;
  }
  std::string text = out.str();
  if (!text.empty()) text.pop_back();
  return text;
}

// In the week mask bit 0 is the first week and 0x10 the last. In the day mask bit 0 is the 1st,
// bit 30 the 31st and bit 31 the last day of the month, whatever its number. The result is what
// ExpandRuleDates returns, 1 for success.
struct ExpansionCase {
  const char* name;
  std::int16_t type;
  TimeValue first, last;
  std::int16_t interval;
  std::uint8_t weeks;
  std::uint32_t days;
  std::uint8_t weekdays;
  int result;
  const char* dates;
};

// Weekday bits count from Sunday as 0, so Monday is 0x02 and Friday 0x20.
constexpr std::uint8_t kFri = 1 << 5, kMon = 1 << 1, kWed = 1 << 3;

TEST(StoreRepeatExpansion, RulesGiveTheirDates) {
  planner_test::TempCalendar calendar;
  // Some dates worked out: February 2026 has Fridays on 6, 13, 20 and 27, so week four and the
  // last week both mean the 27th, listed once. A two-month step counts from the first date's
  // month: January's 10th lies before the 15th, so March is next. Two-week steps count seven-day
  // spans from the first date: 7 to 13 January, then 21 to 27, which gives Wednesday the 7th,
  // Monday the 12th, then the 21st and 26th.
  const ExpansionCase cases[] = {
      {"last Friday: fifth in January, fourth in February", kMonthlyByWeek, Day(2026, 1, 1), Day(2026, 2, 28), 1, 0x10, 0, kFri, 1,
       "2026-01-30 2026-02-27"},
      {"weeks four and five give a four-Friday month's Friday once", kMonthlyByWeek, Day(2026, 1, 1), Day(2026, 2, 28), 1, 0x18, 0,
       kFri, 1, "2026-01-23 2026-01-30 2026-02-27"},
      {"the last week is judged against the last date", kMonthlyByWeek, Day(2026, 1, 1), Day(2026, 1, 29), 1, 0x10, 0, kFri, 1,
       "2026-01-23"},
      {"first Monday every 2 months", kMonthlyByWeek, Day(2026, 1, 1), Day(2026, 6, 30), 2, 0x01, 0, kMon, 1,
       "2026-01-05 2026-03-02 2026-05-04"},
      {"the 31st skips shorter months", kMonthlyByDay, Day(2026, 1, 1), Day(2026, 4, 30), 1, 0, 1u << 30, 0, 1,
       "2026-01-31 2026-03-31"},
      {"the last day has 28 to 31", kMonthlyByDay, Day(2028, 1, 1), Day(2028, 4, 30), 1, 0, 1u << 31, 0, 1,
       "2028-01-31 2028-02-29 2028-03-31 2028-04-30"},
      {"the 31st and the last day once", kMonthlyByDay, Day(2026, 4, 1), Day(2026, 5, 31), 1, 0, 3u << 30, 0, 1,
       "2026-04-30 2026-05-31"},
      {"the 20th every 2 months from 15 January", kMonthlyByDay, Day(2026, 1, 15), Day(2026, 12, 31), 2, 0, 1u << 19, 0, 1,
       "2026-01-20 2026-03-20 2026-05-20 2026-07-20 2026-09-20 2026-11-20"},
      {"the 10th from 15 January starts in March", kMonthlyByDay, Day(2026, 1, 15), Day(2026, 5, 31), 2, 0, 1u << 9, 0, 1,
       "2026-03-10 2026-05-10"},
      {"Monday and Wednesday every 2 weeks from a Wednesday", kWeekly, Day(2026, 1, 7), Day(2026, 2, 2), 2, 0, 0, kMon | kWed, 1,
       "2026-01-07 2026-01-12 2026-01-21 2026-01-26"},
      {"Mondays between a Tuesday and the Sunday after", kWeekly, Day(2026, 1, 6), Day(2026, 1, 11), 1, 0, 0, kMon, 1, ""},
      {"every 3 days from 1 to 10 March", kDaily, Day(2026, 3, 1), Day(2026, 3, 10), 3, 0, 0, 0, 1,
       "2026-03-01 2026-03-04 2026-03-07 2026-03-10"},
      {"every 3 days over 30-31 December 2029", kDaily, Day(2029, 12, 30), Day(2029, 12, 31), 3, 0, 0, 0, 1, "2029-12-30"},
      {"daily into 2030 ends on 31 December 2029", kDaily, Day(2029, 12, 30), Day(2030, 1, 5), 1, 0, 0, 0, 1,
       "2029-12-30 2029-12-31"},
      {"weekly into 2030 ends in 2029", kWeekly, Day(2029, 12, 24), Day(2030, 1, 30), 1, 0, 0, kMon, 1, "2029-12-24 2029-12-31"},
      {"monthly into 2030 ends in 2029", kMonthlyByDay, Day(2029, 11, 1), Day(2030, 3, 1), 1, 0, 1, 0, 1, "2029-11-01 2029-12-01"},
      {"interval 0", kDaily, Day(2026, 3, 1), Day(2026, 3, 10), 0, 0, 0, 0, kExpandBadInterval, ""},
      {"interval 13 monthly by week", kMonthlyByWeek, Day(2026, 1, 1), Day(2026, 12, 31), 13, 1, 0, kMon, kExpandBadInterval, ""},
      {"interval 53 weekly", kWeekly, Day(2026, 1, 1), Day(2026, 12, 31), 53, 0, 0, kMon, kExpandBadInterval, ""},
      {"interval 367 daily", kDaily, Day(2026, 1, 1), Day(2026, 12, 31), 367, 0, 0, 0, kExpandBadInterval, ""},
      {"end before start", kDaily, Day(2026, 3, 10), Day(2026, 3, 1), 1, 0, 0, 0, kExpandEndBeforeStart, ""},
      {"weekly ending earlier on its first day", kWeekly, Day(2024, 5, 6, 18), Day(2024, 5, 6), 1, 0, 0, kMon,
       kExpandEndBeforeStart, ""},
      {"weekly ending later on its first day", kWeekly, Day(2024, 5, 6), Day(2024, 5, 6, 18), 1, 0, 0, kMon, 1, "2024-05-06"},
      {"daily ending earlier on its first day", kDaily, Day(2024, 5, 6, 18), Day(2024, 5, 6), 1, 0, 0, 0,
       kExpandEndBeforeStart, ""},
      {"monthly ending earlier on its first day", kMonthlyByDay, Day(2024, 5, 6, 18), Day(2024, 5, 6), 1, 0, 1u << 5, 0,
       kExpandEndBeforeStart, ""},
      {"unknown type", 7, Day(2026, 3, 1), Day(2026, 3, 10), 1, 0, 0, 0, kExpandUnknownType, ""},
  };
  for (const auto& c : cases) {
    RepeatRule rule;
    rule.ruleType = c.type;
    rule.firstDate = c.first;
    rule.lastDate = c.last;
    rule.interval = c.interval;
    rule.weekMask = c.weeks;
    rule.dayMask = c.days;
    rule.weekdayMask = c.weekdays;
    std::vector<TimeValue> dates;
    // An empty list can go with success, as with Mondays between a Tuesday and the next Sunday.
    // Only the result tells that apart from a refused rule, so both are compared.
    EXPECT_EQ(ExpandRuleDates(rule, StoreZoneCalendar(), dates), c.result) << c.name;
    EXPECT_EQ(Dates(dates), c.dates) << c.name;
    // The dates keep the time of day of the rule's start. The cases that start at 18 are refused
    // and give no dates to check here.
    for (TimeValue t : dates) EXPECT_EQ(StoreTime(t).StoreTimeFields().tm_hour, 9) << c.name;
    std::vector<TimeValue> store;
    // ExpandRule reports just 1 or 0, so the separate error codes can be had only from
    // ExpandRuleDates.
    EXPECT_EQ(ExpandRule(rule, store), c.result == 1 ? 1 : 0) << c.name;
  }
}

TEST(StoreRepeatExpansion, StoreZoneAndConversionZoneWalksAgreeOnRandomRules) {
  planner_test::TempCalendar calendar;
  zn::TimeLibraryConfig config;
  // This has to follow the TempCalendar, whose constructor sets UTC. Berlin changes its clocks
  // twice a year, so many of the random spans cross a change, where a walk that adds fixed seconds
  // would drift by an hour.
  config.systemZone = "Europe/Berlin";
  config.cityFile = calendar.folder() + "/no-cities.dat";
  zn::ConfigureTimeLibrary(config);
  LoadLocalCity();
  // The fixed seed gives the same 300 rules on each run, so a failure can be repeated. One more or
  // one less random call in the loop changes the rules that follow.
  std::mt19937 random(20);
  for (int i = 0; i < 300; ++i) {
    RepeatRule rule;
    rule.ruleType = static_cast<std::int16_t>(1 + random() % 4);
    TimeFields f{};
    // Starts fall in 2020 to 2029, and days stop at 28 so that they exist in each month.
    f.tm_year = 120 + static_cast<int>(random() % 10);
    f.tm_mon = static_cast<int>(random() % 12);
    f.tm_mday = 1 + static_cast<int>(random() % 28);
    f.tm_hour = static_cast<int>(random() % 24);
    f.tm_isdst = -1;
    rule.firstDate = ZnMakeTime(&f);
    // The span is under 400 days, so a rule that starts in 2029 can run past that year and the cut
    // at its end is compared too.
    rule.lastDate = rule.firstDate + static_cast<TimeValue>(random() % (400 * 86400));
    // Intervals of 1 to 5 are below the refused values in the table, so the rules are not all
    // turned away and there are dates to compare.
    rule.interval = static_cast<std::int16_t>(1 + random() % 5);
    // The masks are cut to the five week bits and seven weekday bits, while the day mask uses all
    // 32. A mask may come out as zero, and both walks must then agree as well.
    rule.weekMask = static_cast<std::uint8_t>(random() & 0x1F);
    rule.dayMask = static_cast<std::uint32_t>(random());
    rule.weekdayMask = static_cast<std::uint8_t>(random() & 0x7F);
    std::vector<TimeValue> a, b;
    const int ra = ExpandRuleDates(rule, StoreZoneCalendar(), a);
    const int rb = ExpandRuleDates(rule, ConversionZoneCalendar(), b);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(a, b) << "rule type " << rule.ruleType;
    // Dates come in ascending order except perhaps for monthly rules by week, so code that takes
    // their dates must not count on the order.
    EXPECT_TRUE(std::is_sorted(a.begin(), a.end()) || rule.ruleType == kMonthlyByWeek);
  }
  // The time library's settings outlive this test and the TempCalendar's destructor does not reset
  // them. Without this, later tests could run in Berlin time. The local city is loaded again so
  // that it follows the zone.
  config.systemZone = "UTC";
  zn::ConfigureTimeLibrary(config);
  LoadLocalCity();
}

}  // namespace
