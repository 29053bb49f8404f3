// The generated city database against the tz database it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/maker/CityDatabase.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/TzifFile.h"
#include "platform/maker/ZnTime.h"
#include "store/RecordFile.h"
#include "tests/platform/maker/TimeFixture.h"

namespace {

// The tests read the host's installed zone files, so a tz release other than the one the city file
// was made from can change their results.
const std::string kZoneinfo = "/usr/share/zoneinfo";
const std::string kGenerated = std::string(HALVERN_BIN_DIR) + "/cityinfo.dat";

// Takes the third tab-separated column of each data line. A table that cannot be opened gives an
// empty list and no error, which the caller's size check turns into a failure.
std::vector<std::string> Zone1970() {
  std::vector<std::string> zones;
  std::ifstream in(kZoneinfo + "/zone1970.tab");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream ss(line);
    std::string code, coordinates, zone;
    std::getline(ss, code, '\t');
    std::getline(ss, coordinates, '\t');
    std::getline(ss, zone, '\t');
    zones.push_back(zone);
  }
  return zones;
}

class CityDatabase : public timefixture::TimeTest {
 protected:
  void SetUp() override {
    TimeTest::SetUp();
    // A fatal failure here keeps the test body from running, so the loops over cities_ cannot pass
    // merely because the list is empty.
    ASSERT_TRUE(zn::ReadCityFile(kGenerated, cities_)) << kGenerated;
    Configure("UTC0", kGenerated);
  }
  std::vector<zn::CityRecord> cities_;
};

TEST_F(CityDatabase, HoldsEveryZoneOfTheTableAndItsTreeFindsThem) {
  const auto zones = Zone1970();
  ASSERT_GT(zones.size(), 250u);
  std::set<std::string> ours;
  for (const auto& c : cities_) ours.insert(zn::CityZoneName(c.data()));
  for (const auto& z : zones) EXPECT_TRUE(ours.count(z)) << z;
  // Every table zone was just found in the set, so equal counts also rule out extra cities and two
  // cities sharing a zone, given that the table names each zone once.
  EXPECT_EQ(cities_.size(), zones.size());
  CityFile file(kGenerated);
  for (const auto& c : cities_) {
    const std::string name = zn::CityName(c.data());
    const std::uint8_t* found = file.FindRecord(name.c_str());
    ASSERT_NE(found, nullptr) << name;
    // Compared by zone name because the two records come from separate reads of the file. Two
    // cities with the same name would fail here, since one lookup cannot return both zones.
    EXPECT_EQ(zn::CityZoneName(found), zn::CityZoneName(c.data()));
  }
  std::map<std::string, std::string> regions;
  for (const auto& c : cities_) regions[zn::CityName(c.data())] = zn::CityRegion(c.data());
  EXPECT_EQ(regions["New York"], "United States");
  EXPECT_EQ(regions["Kolkata"], "India");
  EXPECT_EQ(regions["Buenos Aires"], "Argentina");
}

TEST_F(CityDatabase, ExactlyTheZeroOffsetZonesTakeTheListedIds) {
  const std::set<int> listed = {62, 87, 204, 209, 211};
  std::map<int, zn::ZoneRule> ruleOfId;
  for (const auto& c : cities_) {
    const int id = zn::CityZoneId(c.data());
    const zn::ZoneRule rule = zn::RuleOfCity(c.data());
    EXPECT_NE(id, 0) << zn::CityName(c.data());
    // Comparing two booleans tests both directions: a zero offset under an unlisted id fails, and
    // so does a listed id whose offset is not zero.
    EXPECT_EQ(rule.offsetMinutes == 0, listed.count(id) == 1) << zn::CityName(c.data()) << " id " << id;
    if (ruleOfId.count(id)) {
      EXPECT_EQ(ruleOfId[id], rule) << "one zone id, one rule: " << id;
    }
    ruleOfId[id] = rule;
  }
  // The loop above would also pass if no city had a zero offset, so these four prove that the
  // listed ids are really in use.
  for (const char* name : {"London", "Lisbon", "Dublin", "Abidjan"}) {
    const auto it = std::find_if(cities_.begin(), cities_.end(), [&](const auto& c) { return zn::CityName(c.data()) == name; });
    ASSERT_NE(it, cities_.end()) << name;
    EXPECT_TRUE(listed.count(zn::CityZoneId(it->data()))) << name;
  }
}

// For every city, going back from 2029: the years in which our conversion agrees with the zone
// file at every transition and on every third day. The current rule must hold back to the year
// the zone last changed its rules.
TEST_F(CityDatabase, LocalTimesAgreeWithTheZoneFilesWhileTheCurrentRuleApplied) {
  // The value is the latest acceptable start of the unbroken run of agreeing years. 1980 is the
  // last year the loop tries, so Kolkata and Tokyo must agree throughout.
  const std::map<std::string, int> mustReach = {
      {"America/New_York", 2007}, {"America/Chicago", 2007}, {"America/Los_Angeles", 2007},
      {"Europe/London", 1996},    {"Europe/Paris", 1996},    {"Europe/Berlin", 1996},
      {"Australia/Sydney", 2008}, {"Australia/Adelaide", 2008}, {"Australia/Lord_Howe", 2008},
      {"Asia/Kolkata", 1980},     {"Asia/Tokyo", 1980},      {"Pacific/Auckland", 2008},
      {"America/St_Johns", 2012}, {"Asia/Kathmandu", 1987},  {"Europe/Dublin", 1996},
      {"Antarctica/Troll", 2006}, {"Asia/Jerusalem", 2014},  {"Africa/Cairo", 2024},
  };
  int checked = 0;
  int fullyRecent = 0;
  std::string failures;
  for (const auto& c : cities_) {
    const std::string zone = zn::CityZoneName(c.data());
    zn::TzifData data;
    ASSERT_TRUE(zn::ReadTzifFile(kZoneinfo + "/" + zone, data)) << zone;
    const int id = zn::CityZoneId(c.data());
    // Zones whose file lists changes decades ahead keep no single annual rule.
    const bool explicitFuture = !data.times.empty() && data.times.back() > 2240611200;  // 2041
    auto agrees = [&](std::int64_t t) {
      bool beyond = false;
      TimeFields want;
      // Adding the offset to the UTC instant and breaking the sum down as plain seconds gives the
      // expected local fields. Year and day of year fix the date, so month and day need no
      // comparison.
      zn::BreakDownSeconds(t + zn::TzifOffsetAt(data, t, &beyond), want);
      const TimeFields got = *ZnZoneTimeToFields(id, static_cast<TimeValue>(t));
      return got.tm_year == want.tm_year && got.tm_yday == want.tm_yday && got.tm_hour == want.tm_hour &&
             got.tm_min == want.tm_min && got.tm_sec == want.tm_sec;
    };
    // Stays 2030 when even 2029 disagrees, which puts the zone outside the recent group below.
    int firstYear = 2030;
    for (int year = 2029; year >= 1980; --year) {
      const std::int64_t from = zn::DaysFromCivil(year, 1, 1) * 86400;
      const std::int64_t to = zn::DaysFromCivil(year + 1, 1, 1) * 86400;
      bool ok = true;
      for (std::int64_t t : data.times) {
        // Probes the last second before the change, the change itself and half an hour after it,
        // so an error of one second in the switch shows.
        if (t >= from && t < to) ok = ok && agrees(t - 1) && agrees(t) && agrees(t + 1800);
      }
      // Starts at noon UTC on 1 January and steps three days, which gives 122 samples a year.
      for (std::int64_t t = from + 43200; ok && t < to; t += 3 * 86400) ok = agrees(t);
      // Stopping at the first bad year makes firstYear the start of an unbroken run, and an older
      // year that happens to agree cannot extend it.
      if (!ok) break;
      firstYear = year;
      ++checked;
    }
    if (firstYear <= 2025) ++fullyRecent;
    else if (!explicitFuture) failures += " " + zone + "(" + std::to_string(firstYear) + ")";
    if (const auto it = mustReach.find(zone); it != mustReach.end()) {
      EXPECT_LE(firstYear, it->second) << zone << " agrees only from " << firstYear;
    }
  }
  EXPECT_TRUE(failures.empty()) << "zones that disagree in 2025-2029:" << failures;
  // Zones with explicit far-future changes are left out of the failure text but not out of this
  // count, so at most four zones in all may miss 2025.
  EXPECT_GT(fullyRecent, static_cast<int>(cities_.size()) - 5);
  // Each city can add at most 50 years, 1980 to 2029. With 300 cities the floor would mean an
  // average of just over 20 years each.
  EXPECT_GT(checked, 6000) << "city-years checked";
}

}  // namespace
