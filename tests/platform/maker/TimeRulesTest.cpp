/*
 * Checks the time zone rules from their text form to the moments they give. POSIX TZ strings are
 * parsed into ZoneRule values, a ZoneClock turns a rule into the two change moments of a year, and
 * a city record stores a rule and gives it back. Damaged zone files must be refused. The clock
 * test takes its expected values from DaysFromCivil, which the last test checks by a round trip.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/maker/CityRecord.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/TzifFile.h"
#include "platform/maker/ZoneRule.h"

namespace {

TEST(TimeRules, PosixRuleTextsOfTheTzDatabase) {
  struct Expect {
    const char* text;
    int offset, dst;
    int startMonth, startWeek, startDay, startMinutes;
    int endMonth, endWeek, endDay, endMinutes;
    const char* stdName;
  };
  // Expected months and weeks count from zero, and week 4 is the last of the month: "M10.5.0"
  // becomes month 9, week 4. Offsets are minutes east of Greenwich, so the sign in the text turns
  // round and "EST5" gives -300. A change without a time falls at 02:00, which is 120 minutes.
  const Expect cases[] = {
      {"EST5EDT,M3.2.0,M11.1.0", -300, 60, 2, 1, 0, 120, 10, 0, 0, 120, "EST"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", 600, 60, 9, 0, 0, 120, 3, 0, 0, 180, "AEST"},
      // Winter stated as the negative summer time: turned round, GMT is the standard time.
      {"IST-1GMT0,M10.5.0,M3.5.0/1", 0, 60, 2, 4, 0, 60, 9, 4, 0, 120, "GMT"},
      {"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", 630, 30, 9, 0, 0, 120, 3, 0, 0, 120, "+1030"},
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", -120, 60, 2, 4, 0, -60, 9, 4, 0, 0, "-02"},
      {"EET-2EEST,M3.4.4/50,M10.4.4/50", 120, 60, 2, 3, 4, 3000, 9, 3, 4, 3000, "EET"},
      {"<+00>0<+02>-2,M3.5.0/1,M10.5.0/3", 0, 120, 2, 4, 0, 60, 9, 4, 0, 180, "+00"},
      {"NST3:30NDT,M3.2.0,M11.1.0", -210, 60, 2, 1, 0, 120, 10, 0, 0, 120, "NST"},
  };
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.text);
    zn::ZoneRule r;
    std::string stdName;
    ASSERT_TRUE(zn::ParsePosixTz(e.text, r, &stdName));
    EXPECT_EQ(r.offsetMinutes, e.offset);
    EXPECT_EQ(r.dstMinutes, e.dst);
    // Braces forbid narrowing an int, hence the casts. The minutes stay an int because they may be
    // negative or exceed a day, as -60 and 3000 do.
    EXPECT_EQ(r.start, (zn::RuleDay{1, static_cast<std::uint8_t>(e.startMonth), static_cast<std::uint8_t>(e.startWeek),
                                    static_cast<std::uint8_t>(e.startDay), e.startMinutes}));
    EXPECT_EQ(r.end, (zn::RuleDay{1, static_cast<std::uint8_t>(e.endMonth), static_cast<std::uint8_t>(e.endWeek),
                                  static_cast<std::uint8_t>(e.endDay), e.endMinutes}));
    EXPECT_EQ(stdName, e.stdName);
  }
  zn::ZoneRule r;
  ASSERT_TRUE(zn::ParsePosixTz("<+0545>-5:45", r));
  EXPECT_EQ(r.offsetMinutes, 345);
  EXPECT_FALSE(r.HasSummerTime());
  // Refused for having no name, no offset, no change dates after a summer name, a month 13, only
  // one of the two dates, or an unclosed angle bracket.
  for (const char* bad : {"", "5", "EST", "EST5EDT", "EST5EDT,M13.1.0,M11.1.0", "EST5EDT,M3.2.0", "<EST5"}) {
    EXPECT_FALSE(zn::ParsePosixTz(bad, r)) << bad;
  }
}

TEST(TimeRules, ChangesLateAtNightAndAfterMidnightFallOnTheRightDay) {
  // Gaza's rule: the Thursday of the fourth week at 50:00, i.e. the Saturday after it at 02:00.
  zn::ZoneRule r;
  ASSERT_TRUE(zn::ParsePosixTz("EET-2EEST,M3.4.4/50,M10.4.4/50", r));
  zn::ZoneClock clock(r);
  std::int64_t start = 0, end = 0;
  // The moments are seconds of local clock time, not UTC: with EET two hours ahead, UTC would read
  // 00:00 here.
  clock.ChangesOfYear(2024, start, end);
  // 2024: fourth Thursday of March is the 28th; the change is Saturday 30 March 02:00.
  EXPECT_EQ(start, zn::DaysFromCivil(2024, 3, 30) * 86400 + 2 * 3600);
  // Nuuk: the day before the last Sunday of March at 23:00 (2024: Saturday 30 March).
  ASSERT_TRUE(zn::ParsePosixTz("<-02>2<-01>,M3.5.0/-1,M10.5.0/0", r));
  // The same clock is asked again for the same year, so a start kept from the first rule would
  // still say 02:00.
  clock.SetRule(r);
  clock.ChangesOfYear(2024, start, end);
  EXPECT_EQ(start, zn::DaysFromCivil(2024, 3, 30) * 86400 + 23 * 3600);
}

TEST(TimeRules, CityRecordsKeepTheExactRuleAndOldRecordsReadTheirHours) {
  zn::CityInfo c;
  c.name = "Lord Howe";
  c.region = "Australia";
  c.zoneName = "Australia/Lord_Howe";
  ASSERT_TRUE(zn::ParsePosixTz("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", c.rule));
  zn::CityRecord record;
  ASSERT_TRUE(zn::EncodeCity(c, record));
  // The field holds hours times 100 plus minutes: 630 minutes are 10:30, hence 1030.
  EXPECT_EQ(zn::CityOffsetField(record.data()), 1030);
  EXPECT_EQ(zn::RuleOfCity(record.data()), c.rule);
  EXPECT_EQ(zn::CityZoneName(record.data()), "Australia/Lord_Howe");
  // A record with only the hour fields: one hour of summer time, PM flag adds 12.
  zn::CityRecord old{};
  // The offset is stored low byte first: -500 is 0xFE0C, so 0x0C goes to 74 and 0xFE to 75. It
  // reads as five hours west, -300 minutes.
  old[74] = static_cast<std::uint8_t>(-500 & 0xFF);
  old[75] = static_cast<std::uint8_t>((-500 >> 8) & 0xFF);
  old[76] = 1;
  // The bytes begin with PM flag, hour and week, so the end below, {1, 1, 4, ...}, is 1 + 12 =
  // 13:00 in week 4.
  const std::uint8_t start[] = {0, 2, 0, 0, 3};
  const std::uint8_t end[] = {1, 1, 4, 0, 9};
  std::copy(std::begin(start), std::end(start), old.begin() + 77);
  std::copy(std::begin(end), std::end(end), old.begin() + 82);
  const zn::ZoneRule r = zn::RuleOfCity(old.data());
  EXPECT_EQ(r.offsetMinutes, -300);
  EXPECT_EQ(r.dstMinutes, 60);
  EXPECT_EQ(r.start.minutes, 120);
  EXPECT_EQ(r.end.minutes, 13 * 60);
  EXPECT_EQ(r.end.week, 4);
  c.name = "A city name of more than 25 bytes";
  EXPECT_FALSE(zn::EncodeCity(c, record));
}

TEST(TimeRules, DamagedZoneFilesAreRefused) {
  zn::TzifData d;
  EXPECT_FALSE(zn::ParseTzif("", d));
  EXPECT_FALSE(zn::ParseTzif("TZif2", d));
  std::string header(44, '\0');
  header.replace(0, 5, "TZif2");
  // Header counts are four-byte big-endian numbers starting at byte 20, so adding 3 reaches the
  // lowest byte.
  header[20 + 4 * 4 + 3] = 1;   // one type
  header[20 + 3 * 4 + 3] = 50;  // fifty transitions that are not there
  EXPECT_FALSE(zn::ParseTzif(header, d));
  EXPECT_FALSE(zn::ReadTzifFile("/nonexistent/zone", d));
}

TEST(TimeRules, CivilArithmeticRoundTrips) {
  // The range starts before 1970, so negative day numbers are covered too.
  for (std::int64_t days = zn::DaysFromCivil(1900, 1, 1); days < zn::DaysFromCivil(2100, 1, 1); days += 17) {
    std::int64_t y = 0;
    int m = 0, d = 0;
    zn::CivilFromDays(days, y, m, d);
    ASSERT_EQ(zn::DaysFromCivil(y, m, d), days);
  }
  EXPECT_EQ(zn::WeekdayOfDays(0), 4);
  EXPECT_EQ(zn::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(zn::DaysInMonth(1900, 2), 28);
  TimeFields f;
  // One second before the epoch must round down to 31 December 1969, 23:59:59; division towards
  // zero would give day 0.
  zn::BreakDownSeconds(-1, f);
  EXPECT_EQ(f.tm_year, 69);
  EXPECT_EQ(f.tm_hour, 23);
  EXPECT_EQ(f.tm_yday, 364);
}

}  // namespace
