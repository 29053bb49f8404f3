/*
 * Checks calendar arithmetic that needs no zone, then conversions between instants and wall time
 * under city rules. The conversions take no zone argument: they follow a current city that
 * SetCurrentCity, LoadLocalCity or SelectStoreZone has put in place, so a test picks its city
 * before it converts. The fixture gives the store a private copy of the city file, which one test
 * removes to reach the fallback to the system zone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/maker/CivilTime.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ZnTime.h"
#include "store/StoreTime.h"
#include "store/StoreZone.h"
#include "tests/platform/maker/TimeFixture.h"

namespace {

using timefixture::Utc;
using timefixture::Wall;



TEST(StoreCalendar, ZoneFreeArithmetic) {
  EXPECT_EQ(SecondsFromDate(1970, 1, 1, 0, 0, 0), 0);
  // Weekdays count from Sunday as 0: 1 January 1970 was a Thursday, 29 February 2000 a Tuesday.
  EXPECT_EQ(DayOfWeekOf(1970, 1, 1), 4);
  EXPECT_EQ(DayOfWeekOf(2000, 2, 29), 2);
  EXPECT_EQ(SecondsFromDate(2000, 3, 1, 0, 0, 0), Utc(2000, 3, 1, 0, 0));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  // DayOfYearOf counts from 1, while tm_yday below counts from 0: 29 February is 31 + 28 = 59
  // there.
  EXPECT_EQ(DayOfYearOf(2000, 12, 31), 366);
  // Month 13 (0-based) of 1998 is February 1999; day 0 of March the last day of February.
  TimeFields f = Wall(1998, 14, 1, 0, 0);
  StoreTime t(f);
  EXPECT_EQ(t.StoreTimeFields().tm_year, 99);
  EXPECT_EQ(t.StoreTimeFields().tm_mon, 1);
  StoreTime lastFeb(Wall(2000, 3, 0, 0, 0));
  EXPECT_EQ(lastFeb.StoreTimeFields().tm_mday, 29);
  EXPECT_EQ(lastFeb.StoreTimeFields().tm_yday, 59);
  EXPECT_EQ(lastFeb.StoreTimeFields().tm_isdst, -1);
  // Week number 4 is the last such weekday, also in a month with five of them.
  StoreTime nth;
  nth.SetToNthWeekday(2021, 10, 4, 0, 2);  // October 2021 has five Sundays: the 31st
  EXPECT_EQ(nth.Value(), Utc(2021, 10, 31, 2, 0));
  // Weeks count from 0, so week 4 would be 4 April here; the result has to fall back into March.
  nth.SetToNthWeekday(2021, 3, 4, 0, 0);  // March 2021: four Sundays... the last is the 28th
  EXPECT_EQ(nth.Value(), Utc(2021, 3, 28, 0, 0));
  nth.SetToNthWeekday(2021, 3, 1, 0, 0);  // the second Sunday
  EXPECT_EQ(nth.Value(), Utc(2021, 3, 14, 0, 0));
  StoreTime a(100);
  a.AddDayTime(1, 1, 1, 1);
  EXPECT_EQ(a.Value(), 100 + 86400 + 3661);
  // The upper bound is exclusive: a lies before a + 1 but not before itself.
  EXPECT_EQ(a.IsWithin(StoreTime(100), a.OffsetCopy(1)), 1);
  EXPECT_EQ(a.IsWithin(StoreTime(100), a), 0);
  EXPECT_EQ(a.OffsetCopy(-100).Value(), 86400 + 3661);
}

// Sets up a city file for the store and offers two ways to a zone: a named city from that file, or
// a record built by hand.
class StoreZoneTest : public timefixture::TimeTest {
 protected:
  void SetUp() override {
    // root_ and cityFile_ belong to the base fixture, so its SetUp runs before they are used.
    TimeTest::SetUp();
    dataCities_ = root_ / "data" / "Halvern" / "cityinfo.dat";
    std::filesystem::create_directories(dataCities_.parent_path());
    // copy_file throws when the target exists, so root_ has to be fresh for each test.
    std::filesystem::copy_file(cityFile_, dataCities_);
    ::setenv("HALVERN_INSTALL_DIR", (root_ / "install").c_str(), 1);  // nothing to install from
  }
  // The product setting has to be written before LoadLocalCity picks it up. A failed ASSERT leaves
  // just this helper; the calling test goes on.
  void UseCity(const char* name) {
    zn::WriteProductValue("Main", "LocalCity", name);
    LoadLocalCity();
    ASSERT_EQ(zn::CityName(CurrentStoreCity()), name);
  }
  // A record stating its rule in the hour fields only.
  static zn::CityRecord HourRecord(int zone, int offset, int kind, std::array<std::uint8_t, 5> start,
                                   std::array<std::uint8_t, 5> end) {
    zn::CityRecord r{};
    std::snprintf(reinterpret_cast<char*>(r.data()), 26, "Zone %d", zone);
    r[72] = static_cast<std::uint8_t>(zone);
    // The offset is stored low byte first in two's complement: -500 is 0xFE0C, so byte 74 gets
    // 0x0C and byte 75 gets 0xFE.
    r[74] = static_cast<std::uint8_t>(offset & 0xFF);
    r[75] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
    r[76] = static_cast<std::uint8_t>(kind);
    // In each five-byte rule the second byte is the hour, the third the week and the last the
    // 0-based month, so 3 is April and 9 October.
    std::copy(start.begin(), start.end(), r.begin() + 77);
    std::copy(end.begin(), end.end(), r.begin() + 82);
    return r;
  }
  std::filesystem::path dataCities_;
};

TEST_F(StoreZoneTest, FirstSundayOfAprilToLastSundayOfOctober) {
  // Offset -500; start first Sunday of April 2 AM, end last Sunday of October 2 AM.
  const auto rec = HourRecord(120, -500, 1, {0, 2, 0, 0, 3}, {0, 2, 4, 0, 9});
  ASSERT_EQ(SetCurrentCity(rec.data(), 0), 1);
  TimeFields f = Wall(1998, 4, 5, 2, 30);  // 5 April 1998 is the first Sunday
  // Clocks jump from 2:00 to 3:00 that day, so 2:30 does not exist. It is read as standard time,
  // 2:30 + 5 hours = 7:30 UTC, and the fields are rewritten to 3:30 daylight time.
  EXPECT_EQ(StoreMakeTime(&f), Utc(1998, 4, 5, 7, 30));
  EXPECT_EQ(f.tm_hour, 3);
  EXPECT_EQ(f.tm_isdst, 1);
  const TimeFields* noon = StoreLocalTime(Utc(1998, 7, 15, 12, 0));
  EXPECT_EQ(noon->tm_hour, 8);
  EXPECT_EQ(noon->tm_isdst, 1);
  // The last standard-time hour before the end counts as standard time.
  EXPECT_EQ(StoreLocalTime(Utc(1998, 10, 25, 5, 59))->tm_isdst, 1);
  // Daylight time ends at 2:00, which is 6:00 UTC, and the clock goes back to 1:00. Hour 1 thus
  // occurs twice and tm_isdst tells the two apart.
  EXPECT_EQ(StoreLocalTime(Utc(1998, 10, 25, 6, 0))->tm_hour, 1);
  EXPECT_EQ(StoreLocalTime(Utc(1998, 10, 25, 6, 0))->tm_isdst, 0);
}

TEST_F(StoreZoneTest, SouthernRuleAndHalfHourOffset) {
  UseCity("Sydney");
  // The southern daylight period runs across the new year, so January lies inside it and July
  // outside.
  EXPECT_EQ(StoreLocalTime(Utc(2020, 1, 15, 0, 0))->tm_isdst, 1);
  EXPECT_EQ(StoreLocalTime(Utc(2020, 7, 15, 0, 0))->tm_isdst, 0);
  UseCity("Kolkata");
  const TimeFields* f = StoreLocalTime(0);
  EXPECT_EQ(f->tm_hour, 5);
  EXPECT_EQ(f->tm_min, 30);
  TimeFields wall = Wall(1970, 1, 1, 5, 30);
  EXPECT_EQ(StoreMakeTime(&wall), 0) << "west offset -19800";
  // The answer follows the current city, so each UseCity has to come before its check.
  EXPECT_EQ(IsListedZone(), 0);
  UseCity("London");
  EXPECT_EQ(IsListedZone(), 1);
  UseCity("Abidjan");
  EXPECT_EQ(IsListedZone(), 1);
}

TEST_F(StoreZoneTest, SelectStoreZoneSwitchesAndReturns) {
  UseCity("New York");
  EXPECT_EQ(HomeStoreZoneId(), 10);
  EXPECT_EQ(SelectStoreZone(10, 0), 1) << "already current";
  EXPECT_EQ(SelectStoreZone(20, 0), 1);
  EXPECT_EQ(CurrentStoreZoneId(), 20);
  EXPECT_EQ(StoreLocalTime(Utc(2020, 7, 15, 0, 0))->tm_hour, 10);
  EXPECT_EQ(SelectStoreZone(99, 0), 0);
  EXPECT_EQ(CurrentStoreZoneId(), 20) << "an unknown zone leaves it as it was";
  EXPECT_EQ(HomeStoreZoneId(), 10);
  // Zone 0 means the home zone, which stayed 10 while zone 20 was selected.
  EXPECT_EQ(SelectStoreZone(0, 0), 1);
  EXPECT_EQ(CurrentStoreZoneId(), 10);
  EXPECT_EQ(StoreLocalTime(Utc(2020, 7, 15, 12, 0))->tm_hour, 8);
  EXPECT_EQ(SetCurrentCity(nullptr, 0), 0);
}

TEST_F(StoreZoneTest, StoreAndTimeLibraryAgreeOnEveryInstant) {
  for (const char* city : {"New York", "Sydney", "Adelaide", "Kolkata", "London"}) {
    SCOPED_TRACE(city);
    UseCity(city);
    // The store and the time library keep their cities separately, so both have to be set.
    ASSERT_EQ(ZnSetLocalCity(city), 1);
    // The step is three days plus 29 minutes 59 seconds, so the samples drift through the hours of
    // the day instead of hitting the same clock time.
    for (TimeValue t = Utc(1980, 1, 1, 0, 0); t < Utc(2029, 12, 31, 0, 0); t += 86400 * 3 + 1799) {
      const TimeFields ours = *StoreLocalTime(t);
      const TimeFields lib = *ZnLocalTime(&t);
      ASSERT_EQ(std::memcmp(&ours, &lib, sizeof ours), 0) << t;
      TimeFields a = ours;
      TimeFields b = ours;
      // With -1 both sides must decide on daylight time themselves. They are compared with each
      // other and not with t, because a wall time in the repeated hour fits two instants.
      a.tm_isdst = b.tm_isdst = -1;
      ASSERT_EQ(StoreMakeTime(&a), ZnMakeTime(&b)) << t;
    }
  }
}

TEST_F(StoreZoneTest, WithoutTheCityFileTheSystemZoneServesAndOneReport) {
  std::filesystem::remove(dataCities_);
  int reports = 0;
  zn::SetMissingCityFileHandler([&](const std::string&) { ++reports; });
  // The system zone gets New York's rule for 2020, so the expected hours are the same as with the
  // city file.
  Configure("EST5EDT,M3.2.0,M11.1.0");
  zn::WriteProductValue("Main", "LocalCity", "New York");
  LoadLocalCity();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(StoreLocalTime(Utc(2020, 7, 15, 12, 0))->tm_hour, 8);
  TimeFields f = Wall(2020, 1, 15, 12, 0);
  EXPECT_EQ(StoreMakeTime(&f), Utc(2020, 1, 15, 17, 0));
  // One load, five reads and one conversion back together give a single report.
  EXPECT_EQ(reports, 1);
  // The handler holds a reference to the local counter, so it must be gone before the test
  // returns.
  zn::SetMissingCityFileHandler(nullptr);
}

TEST_F(StoreZoneTest, ReadMainValueCopiesWithinTheBuffer) {
  zn::WriteProductValue("Main", "DATA", "/a/rather/long/folder/name");
  char small[8];
  // The size includes the terminator: 8 bytes hold 7 characters, and a cut value still returns 1.
  EXPECT_EQ(ReadMainValue(small, "Main", "DATA", sizeof small), 1);
  EXPECT_STREQ(small, "/a/rath");
  EXPECT_EQ(ReadMainValue(small, "Main", "Nothing", sizeof small), 0);
  zn::WriteProductValue("Main", "DATA", "");
}

}  // namespace
