/*
 * Converts between wall-clock fields and instants and checks both directions against fixed UTC
 * values. The tests run on TimeTest, whose SetUp writes a small city file to a temporary folder
 * and points the library at it with UTC as the system zone; TearDown restores the environment
 * variables. The zone used for a conversion is state inside the library, set through
 * ZnSetLocalCity, SetConversionZone or Configure, so a test selects it before converting. Further
 * tests read the city file by number, follow changes of TZ and cover a missing city file.
 */
#include <gtest/gtest.h>

#include "platform/maker/CivilTime.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "tests/platform/maker/TimeFixture.h"

namespace {

using timefixture::Utc;
using timefixture::Wall;

using timefixture::TimeTest;



// One wall time in one city. The expected wall clock differs from the typed one only where the
// typed time falls in a skipped hour.
struct Case {
  const char* city;
  TimeFields wall;        // as typed
  TimeValue utc;          // its instant
  int wallHour, wallMin;  // the wall clock the fields are normalised to
  int dst;
};

class Conversions : public TimeTest {};

TEST_F(Conversions, MakeTimeNormalisesTheCallersFields) {
  // Fields out of range carry over into the next unit, and the corrected fields are written back.
  // The fixture's zone is UTC, so the instants need no offset.
  TimeFields f = Wall(1998, 1, 32, 10, 0);
  EXPECT_EQ(ZnMakeTime(&f), Utc(1998, 2, 1, 10, 0));
  EXPECT_EQ(f.tm_mon, 1);
  EXPECT_EQ(f.tm_mday, 1);
  EXPECT_EQ(f.tm_yday, 31);
  EXPECT_EQ(f.tm_wday, 0);  // a Sunday
  f = Wall(1998, 3, 1, 10, -30);
  EXPECT_EQ(ZnMakeTime(&f), Utc(1998, 3, 1, 9, 30));
  EXPECT_EQ(f.tm_hour, 9);
  EXPECT_EQ(f.tm_min, 30);
  f = Wall(1998, 14, 0, 0, 0);  // month 13 (0-based) of 1998, day 0: 31 January 1999
  ZnMakeTime(&f);
  EXPECT_EQ(f.tm_year, 99);
  EXPECT_EQ(f.tm_mon, 0);
  EXPECT_EQ(f.tm_mday, 31);
  // Wall subtracts 1900, so the year field holds 5. It is read as 2005 and rewritten as 105.
  f = Wall(1900 + 5, 6, 1, 0, 0);  // a two-digit year field: 5 is 2005
  EXPECT_EQ(ZnMakeTime(&f), Utc(2005, 6, 1, 0, 0));
  EXPECT_EQ(f.tm_year, 105);
}

TEST_F(Conversions, SecondLocalTimeOverwritesTheFirst) {
  const TimeValue a = Utc(2001, 5, 6, 7, 8, 9);
  const TimeValue b = Utc(2010, 11, 12, 13, 14, 15);
  TimeFields* first = ZnLocalTime(&a);
  // ZnLocalTime returns a pointer to one shared result, so fields needed after the next call must
  // be copied, as here.
  const TimeFields copy = *first;
  TimeFields* second = ZnLocalTime(&b);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->tm_year, 110);
  EXPECT_EQ(copy.tm_year, 101);
  EXPECT_EQ(copy.tm_yday, 125);
  EXPECT_EQ(copy.tm_wday, 0);
}

TEST_F(Conversions, BothSidesOfTheChangesInNorthernSouthernAndHalfHourZones) {
  // A time in the skipped hour is read with the standard offset: New York 2:30 plus 5 hours is
  // 7:30 UTC, which the clock shows as 3:30 summer time. A time in the repeated hour is taken as
  // its first pass, still in summer time: 1:30 plus 4 hours is 5:30 UTC. Places east of Greenwich
  // subtract instead, so Adelaide at 3:00 on 4 April is 17:30 UTC the day before.
  const Case cases[] = {
      // New York 2021: summer time from 14 March 02:00 to 7 November 02:00.
      {"New York", Wall(2021, 3, 14, 1, 59, 59), Utc(2021, 3, 14, 6, 59, 59), 1, 59, 0},
      {"New York", Wall(2021, 3, 14, 2, 30), Utc(2021, 3, 14, 7, 30), 3, 30, 1},  // skipped hour
      {"New York", Wall(2021, 3, 14, 3, 0), Utc(2021, 3, 14, 7, 0), 3, 0, 1},
      {"New York", Wall(2021, 11, 7, 0, 59, 59), Utc(2021, 11, 7, 4, 59, 59), 0, 59, 1},
      {"New York", Wall(2021, 11, 7, 1, 30), Utc(2021, 11, 7, 5, 30), 1, 30, 1},  // repeated hour
      {"New York", Wall(2021, 11, 7, 2, 0), Utc(2021, 11, 7, 7, 0), 2, 0, 0},
      // Sydney 2021: summer time until 4 April 03:00, again from 3 October 02:00.
      {"Sydney", Wall(2021, 1, 15, 12, 0), Utc(2021, 1, 15, 1, 0), 12, 0, 1},
      {"Sydney", Wall(2021, 7, 15, 12, 0), Utc(2021, 7, 15, 2, 0), 12, 0, 0},
      {"Sydney", Wall(2021, 4, 4, 1, 59), Utc(2021, 4, 3, 14, 59), 1, 59, 1},
      {"Sydney", Wall(2021, 4, 4, 3, 0), Utc(2021, 4, 3, 17, 0), 3, 0, 0},
      {"Sydney", Wall(2021, 10, 3, 1, 59), Utc(2021, 10, 2, 15, 59), 1, 59, 0},
      {"Sydney", Wall(2021, 10, 3, 2, 30), Utc(2021, 10, 2, 16, 30), 3, 30, 1},
      // Adelaide: half-hour offset with summer time.
      {"Adelaide", Wall(2021, 10, 3, 1, 59), Utc(2021, 10, 2, 16, 29), 1, 59, 0},
      {"Adelaide", Wall(2021, 10, 3, 2, 15), Utc(2021, 10, 2, 16, 45), 3, 15, 1},
      {"Adelaide", Wall(2021, 4, 4, 3, 0), Utc(2021, 4, 3, 17, 30), 3, 0, 0},
      // Kolkata: half-hour offset, no summer time.
      {"Kolkata", Wall(2021, 6, 1, 0, 0), Utc(2021, 5, 31, 18, 30), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.city) + " " + std::to_string(c.wall.tm_mon + 1) + "/" + std::to_string(c.wall.tm_mday) +
                 " " + std::to_string(c.wall.tm_hour) + ":" + std::to_string(c.wall.tm_min));
    ASSERT_EQ(ZnSetLocalCity(c.city), 1);
    // ZnMakeTime rewrites its argument, so it works on a copy and leaves the table row as typed.
    TimeFields f = c.wall;
    EXPECT_EQ(ZnMakeTime(&f), c.utc);
    EXPECT_EQ(f.tm_hour, c.wallHour);
    EXPECT_EQ(f.tm_min, c.wallMin);
    EXPECT_EQ(f.tm_isdst, c.dst);
    const TimeFields back = *ZnLocalTime(&c.utc);
    EXPECT_EQ(back.tm_hour, c.wallHour);
    EXPECT_EQ(back.tm_min, c.wallMin);
    EXPECT_EQ(back.tm_mday, f.tm_mday);
    EXPECT_EQ(back.tm_isdst, c.dst);
  }
  // Instants just either side of the changes, read on the local clock.
  ASSERT_EQ(ZnSetLocalCity("New York"), 1);
  // One second apart, 1:59:59 in summer time is followed by 1:00 in standard time. Only the
  // daylight flag tells the two 1:30 readings apart.
  const struct { TimeValue utc; int hour, minute, dst; } instants[] = {
      {Utc(2021, 11, 7, 5, 59, 59), 1, 59, 1}, {Utc(2021, 11, 7, 6, 0), 1, 0, 0}, {Utc(2021, 11, 7, 6, 30), 1, 30, 0}};
  for (const auto& i : instants) {
    const TimeFields* f = ZnLocalTime(&i.utc);
    EXPECT_EQ(f->tm_hour, i.hour);
    EXPECT_EQ(f->tm_min, i.minute);
    EXPECT_EQ(f->tm_isdst, i.dst);
  }
  ASSERT_EQ(ZnSetLocalCity("Sydney"), 1);
  // The clock goes from 2:59:59 at offset +11 back to 2:00 at +10, so the hour is 2 on both sides.
  const TimeValue lastSummer = Utc(2021, 4, 3, 15, 59, 59);
  EXPECT_EQ(ZnLocalTime(&lastSummer)->tm_hour, 2);
  EXPECT_EQ(ZnLocalTime(&lastSummer)->tm_isdst, 1);
  const TimeValue firstWinter = Utc(2021, 4, 3, 16, 0);
  EXPECT_EQ(ZnLocalTime(&firstWinter)->tm_hour, 2);
  EXPECT_EQ(ZnLocalTime(&firstWinter)->tm_isdst, 0);
}

TEST_F(Conversions, ConversionZoneSwitchesAndComesBack) {
  ASSERT_EQ(ZnSetLocalCity("New York"), 1);
  const TimeValue noon = Utc(2021, 7, 1, 12, 0);
  EXPECT_EQ(ZnLocalTime(&noon)->tm_hour, 8);
  EXPECT_EQ(SetConversionZone(30, 0), 1);
  EXPECT_EQ(ZnLocalTime(&noon)->tm_hour, 17);
  EXPECT_EQ(ZnLocalTime(&noon)->tm_min, 30);
  EXPECT_EQ(SetConversionZone(99, 0), 0) << "an id no city has";
  // A refused id leaves the earlier conversion zone in force.
  EXPECT_EQ(ZnLocalTime(&noon)->tm_hour, 17);
  std::int32_t id = 0;
  // The home zone is still New York's 10 while conversions run in zone 30, so its id is what leads
  // back.
  EXPECT_EQ(HomeZoneNameAndId(nullptr, &id), 10);
  EXPECT_EQ(SetConversionZone(id, 0), 1);
  EXPECT_EQ(ZnLocalTime(&noon)->tm_hour, 8);
  EXPECT_EQ(ZnZoneTimeToFields(20, noon)->tm_hour, 22);
  TimeFields f = Wall(2021, 7, 1, 22, 0);
  EXPECT_EQ(ZnZoneFieldsToTime(20, &f), noon);
  f = Wall(2021, 7, 1, 8, 0);
  // No fixture city has id 0. The result is New York's, at this point both the home zone and the
  // conversion zone: 8:00 plus 4 hours is noon UTC.
  EXPECT_EQ(ZnZoneFieldsToTime(0, &f), noon);
}

TEST_F(Conversions, HomeZoneInformationStatesTheRulesInTheWindowsManner) {
  ASSERT_EQ(ZnSetLocalCity("New York"), 1);
  TIME_ZONE_INFORMATION tzi;
  HomeZoneInformation(&tzi);
  // Bias is what must be added to local time to get UTC, so its sign is opposite to the city's
  // offset of -300.
  EXPECT_EQ(tzi.Bias, 300);
  EXPECT_EQ(tzi.DaylightBias, -60);
  EXPECT_EQ(tzi.StandardBias, 0);
  // With year 0 the date is a yearly rule, and wDay counts weeks: the second Sunday of March at
  // 2:00. The value 5 means the last such weekday of the month.
  EXPECT_EQ(tzi.DaylightDate.wYear, 0);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 3);
  EXPECT_EQ(tzi.DaylightDate.wDay, 2);
  EXPECT_EQ(tzi.DaylightDate.wDayOfWeek, 0);
  EXPECT_EQ(tzi.DaylightDate.wHour, 2);
  EXPECT_EQ(tzi.StandardDate.wMonth, 11);
  EXPECT_EQ(tzi.StandardDate.wDay, 1);
  ASSERT_EQ(ZnSetLocalCity("London"), 1);
  HomeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, 0);
  EXPECT_EQ(tzi.DaylightDate.wDay, 5) << "last Sunday";
  EXPECT_EQ(tzi.DaylightDate.wHour, 1);
  ASSERT_EQ(ZN_GetCityTZInformation("Kolkata", "India", &tzi), 1);
  EXPECT_EQ(tzi.Bias, -330);
  // Month 0 states that the zone has no summer time.
  EXPECT_EQ(tzi.DaylightDate.wMonth, 0);
  EXPECT_EQ(ZN_GetCityTZInformation("Kolkata", "Nowhere", &tzi), 0);
}

TEST_F(Conversions, LocalCityIsKeptAndUnknownCitiesAreRefused) {
  BYTE record[196];
  EXPECT_EQ(ZnGetLocalCity(record), 0);
  EXPECT_EQ(ZnSetLocalCity("Atlantis"), 0);
  EXPECT_EQ(ZnSetLocalCity("A name far longer than any city field"), 0);
  EXPECT_EQ(ZnSetLocalCity("Sydney"), 1);
  ASSERT_EQ(ZnGetLocalCity(record), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(record), "Sydney");
  EXPECT_STREQ(reinterpret_cast<const char*>(record + 26), "Australia");
  EXPECT_EQ(record[72], 20);
  // A change is reported once, and asking clears it, so the second call returns 0.
  EXPECT_EQ(ZoneSettingsChanged(), 1);
  EXPECT_EQ(ZoneSettingsChanged(), 0);
  EXPECT_EQ(ZnSelectHomeCity("Sydney, Australia"), 0) << "already the home city";
  EXPECT_EQ(ZnSelectHomeCity("Kolkata, India"), 1);
  EXPECT_EQ(ZoneSettingsChanged(), 1);
}

TEST_F(Conversions, CityDatabaseIsReadWholeAndDeletedCitiesAreNull) {
  std::vector<timefixture::Record> records;
  // The records are left without tree links, because count and access by number do not need them.
  // Numbers start at 1, so records[1] is city 2; once deleted it reads as null but still counts.
  for (const auto& c : timefixture::Cities()) records.push_back(timefixture::RecordOf(c));
  records[1].payload[zn::city::kDeleted] = 1;
  const std::string path = (root_ / "listed.dat").string();
  timefixture::WriteRecordFile(path, 1, records);
  ASSERT_EQ(ZnCityDbOpen(path.c_str()), 1);
  EXPECT_EQ(ZnCityCount(), records.size());
  EXPECT_EQ(ZnCityAt(2), nullptr);
  ASSERT_NE(ZnCityAt(1), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(ZnCityAt(1)), "New York");
  EXPECT_EQ(ZnCityAt(0), nullptr);
  EXPECT_EQ(ZnCityAt(static_cast<int>(records.size()) + 1), nullptr);
  ZnCityDbClose();
  EXPECT_EQ(ZnCityCount(), 0);
}

TEST_F(Conversions, MissingCityFileIsReportedOnceAndTheSystemZoneServes) {
  int reports = 0;
  zn::SetMissingCityFileHandler([&](const std::string&) { ++reports; });
  Configure("EST5EDT,M3.2.0,M11.1.0", (root_ / "none" / "cityinfo.dat").string());
  const TimeValue noon = Utc(2021, 7, 1, 12, 0);
  // Three conversions and a city lookup all need the missing file, yet the handler runs only once.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ZnLocalTime(&noon)->tm_hour, 8);
  EXPECT_EQ(ZnSetLocalCity("New York"), 0);
  EXPECT_EQ(reports, 1);
  // The handler refers to the local counter, so it must be removed before the test returns.
  zn::SetMissingCityFileHandler(nullptr);
}

TEST_F(Conversions, SystemZoneFindsItsCityByName) {
  Configure("Australia/Adelaide");
  std::int32_t id = 0;
  char name[32];
  HomeZoneNameAndId(name, &id);
  EXPECT_EQ(id, 21);
  EXPECT_STREQ(name, "Adelaide");
}

TEST_F(Conversions, SystemZoneFromTzAndItsChanges) {
  Configure("");
  ::setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  // A fixed clock makes the local time predictable: 12:00:05 UTC is 8:00:05 in New York's summer.
  sys::SetClockOverride(Utc(2021, 7, 1, 12, 0, 5));
  SYSTEMTIME now{};
  CurrentLocalTime(&now);
  EXPECT_EQ(now.wYear, 2021);
  EXPECT_EQ(now.wMonth, 7);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 8);
  EXPECT_EQ(now.wSecond, 5);
  EXPECT_EQ(now.wDayOfWeek, 4);
  EXPECT_EQ(CurrentTimeValue(nullptr), Utc(2021, 7, 1, 12, 0, 5));
  TIME_ZONE_INFORMATION tzi;
  EXPECT_EQ(HomeZoneInformation(&tzi), 2) << "summer time now";
  EXPECT_EQ(ZoneSettingsChanged(), 0);
  ::setenv("TZ", "IST-5:30", 1);
  EXPECT_EQ(ZoneSettingsChanged(), 1);
  EXPECT_EQ(ZoneSettingsChanged(), 0);
  // In a POSIX TZ text a negative offset lies east of Greenwich, so IST-5:30 puts noon UTC at
  // 17:30.
  CurrentLocalTime(&now);
  EXPECT_EQ(now.wHour, 17);
  EXPECT_EQ(now.wMinute, 30);
  std::int32_t id = 0;
  HomeZoneNameAndId(nullptr, &id);
  EXPECT_EQ(id, 30) << "the zone id of the city that keeps the same rule";
  ::setenv("TZ", "../../etc/passwd", 1);
  ZoneSettingsChanged();
  CurrentLocalTime(&now);
  EXPECT_EQ(now.wHour, 12) << "a name that leaves the zone folder is not read: UTC";
}

TEST_F(Conversions, CityFileIsInstalledIntoTheDataFolderWhenMissing) {
  const auto install = root_ / "install";
  std::filesystem::create_directories(install);
  std::filesystem::copy_file(cityFile_, install / "cityinfo.dat");
  ::setenv("HALVERN_INSTALL_DIR", install.c_str(), 1);
  const std::string data = (root_ / "data" / "Halvern").string() + "/";
  EXPECT_TRUE(zn::InstallCityFile(data));
  EXPECT_EQ(std::filesystem::file_size(data + "cityinfo.dat"), std::filesystem::file_size(cityFile_));
  Configure("UTC0", "");  // the data folder's file
  EXPECT_EQ(ZnSetLocalCity("Adelaide"), 1);
  ::setenv("HALVERN_INSTALL_DIR", (root_ / "home").c_str(), 1);
  // The install folder now points at the empty home folder, so there is no city file to copy.
  EXPECT_FALSE(zn::InstallCityFile((root_ / "elsewhere").string())) << "nothing to install from";
}

}  // namespace
