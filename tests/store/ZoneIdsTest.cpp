// The zone ids of the city database stay what they were given as, whatever the tz database adds
// or drops.
#include "ZoneIdTable.h"

#include "platform/maker/CityDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace cityinfo;

namespace {

// A small zone set: two zero-offset rules among ordinary ones, west to east.
const std::vector<ZoneRuleKey> kRules = {
    {"-300 60 1.3.2.0/120 1.11.1.0/120 EST EDT", false},
    {"0 0 0.0.0.0/0 0.0.0.0/0 GMT", true},
    {"0 60 1.3.5.0/60 1.10.5.0/120 GMT BST", true},
    {"60 60 1.3.5.0/120 1.10.5.0/180 CET CEST", false},
    {"540 0 0.0.0.0/0 0.0.0.0/0 JST", false},
};

ZoneIdMap Assign(const std::vector<ZoneRuleKey>& rules, ZoneIdMap& table) {
  ZoneIdMap ids;
  std::string why;
  EXPECT_TRUE(AssignZoneIds(rules, table, ids, why)) << why;
  return ids;
}

struct TempFolder {
  TempFolder() {
    char pattern[] = "/tmp/hv-zoneids-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

TEST(ZoneIds, SameDataSameIdsAndOthersNeverMove) {
  TempFolder folder;
  const std::string file = folder.path + "/zone-ids.txt";
  ZoneIdMap table;
  const ZoneIdMap first = Assign(kRules, table);
  EXPECT_EQ(first.at(kRules[0].key), 1);
  EXPECT_EQ(first.at(kRules[1].key), 62);
  EXPECT_EQ(first.at(kRules[2].key), 87);
  EXPECT_EQ(first.at(kRules[3].key), 2);
  std::string why;
  ASSERT_TRUE(WriteZoneIdTable(file, table, why)) << why;

  // Generated again from the table as written: the same ids.
  ZoneIdMap reread;
  ASSERT_TRUE(ReadZoneIdTable(file, reread, why)) << why;
  EXPECT_EQ(reread, table);
  EXPECT_EQ(Assign(kRules, reread), first);

  // A tz update drops the eastern zone and CET, and adds a rule west of all others and a new
  // zero-offset one: the remaining rules keep their ids and no id is given twice.
  std::vector<ZoneRuleKey> updated = {{"-600 0 0.0.0.0/0 0.0.0.0/0 HST", false}, kRules[0], kRules[1], kRules[2],
                                      {"0 0 0.0.0.0/0 0.0.0.0/0 UTC", true}};
  const ZoneIdMap after = Assign(updated, reread);
  for (const ZoneRuleKey& rule : {kRules[0], kRules[1], kRules[2]}) EXPECT_EQ(after.at(rule.key), first.at(rule.key));
  EXPECT_EQ(after.at(updated[4].key), 204);
  EXPECT_EQ(after.at(updated[0].key), 4) << "ids of dropped rules are not given again";
  EXPECT_EQ(reread.at(kRules[4].key), first.at(kRules[4].key)) << "a dropped rule keeps its line";
}

TEST(ZoneIds, TablesThatWouldRenumberAreRefused) {
  TempFolder folder;
  const std::string file = folder.path + "/zone-ids.txt";
  struct Case {
    const char* text;
    bool readable;
  };
  const Case cases[] = {
      {"1\tA\n1\tB\n", false},            // one id twice
      {"1\tA\n2\tA\n", false},            // one rule twice
      {"300\tA\n", false},                // outside a byte
      {"x\tA\n", false},                  // no id
      {"62\t60 0 0.0.0.0/0 0.0.0.0/0 CET\n", true},   // an ordinary rule under a zero-offset id
      {"5\t0 0 0.0.0.0/0 0.0.0.0/0 GMT\n", true},     // a zero-offset rule under an ordinary id
  };
  const std::vector<ZoneRuleKey> rules = {{"60 0 0.0.0.0/0 0.0.0.0/0 CET", false}, {"0 0 0.0.0.0/0 0.0.0.0/0 GMT", true}};
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::trunc) << "# comment\n\n" << c.text;
    ZoneIdMap table, ids;
    std::string why;
    ASSERT_EQ(ReadZoneIdTable(file, table, why), c.readable) << c.text;
    if (c.readable) {
      EXPECT_FALSE(AssignZoneIds(rules, table, ids, why)) << c.text;
    }
    EXPECT_FALSE(why.empty()) << c.text;
  }

  // Six zero-offset rules cannot share five reserved ids.
  std::vector<ZoneRuleKey> zero;
  for (int i = 0; i < 6; ++i) zero.push_back({"0 0 0.0.0.0/0 0.0.0.0/0 Z" + std::to_string(i), true});
  ZoneIdMap table, ids;
  std::string why;
  EXPECT_FALSE(AssignZoneIds(zero, table, ids, why));
}

// The generator itself, on a small zone set copied from the system's tz database.
class ZoneIdGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(zones_ + "/Europe");
    std::filesystem::create_directories(zones_ + "/Asia");
    std::filesystem::create_directories(zones_ + "/Africa");
    std::filesystem::create_directories(zones_ + "/Pacific");
    for (const char* zone : {"Europe/London", "Europe/Paris", "Asia/Tokyo", "Africa/Abidjan", "Pacific/Honolulu"})
      std::filesystem::copy_file(std::string("/usr/share/zoneinfo/") + zone, zones_ + "/" + zone);
    std::ofstream(zones_ + "/iso3166.tab") << "GB\tBritain (UK)\nFR\tFrance\nJP\tJapan\nCI\tCote d'Ivoire\nUS\tUnited States\n";
  }
  void Tab(const std::vector<std::string>& rows) {
    std::ofstream out(zones_ + "/zone1970.tab", std::ios::trunc);
    for (const std::string& row : rows) out << row << "\n";
  }
  int Generate() {
    const std::string command = std::string(HALVERN_BIN_DIR) + "/../tools/MakeCityInfo " + zones_ + " " + output_ +
                                " " + table_ + " 2>/dev/null";
    return std::system(command.c_str());
  }
  std::map<std::string, int> IdsByZone() {
    std::vector<zn::CityRecord> records;
    EXPECT_TRUE(zn::ReadCityFile(output_, records));
    std::map<std::string, int> ids;
    for (const auto& r : records) ids[zn::CityZoneName(r.data())] = zn::CityZoneId(r.data());
    return ids;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  TempFolder folder_;
  std::string zones_ = folder_.path + "/zoneinfo";
  std::string output_ = folder_.path + "/cityinfo.dat";
  std::string table_ = folder_.path + "/zone-ids.txt";
};

TEST_F(ZoneIdGenerator, TzUpdatesKeepTheIdsGivenOut) {
  const std::string london = "GB\t+513030-0000731\tEurope/London", paris = "FR\t+4852+00220\tEurope/Paris",
                    tokyo = "JP\t+353916+1394441\tAsia/Tokyo", abidjan = "CI\t+0519-00402\tAfrica/Abidjan",
                    honolulu = "US\t+211825-1575130\tPacific/Honolulu";
  Tab({london, paris, tokyo, abidjan});
  ASSERT_EQ(Generate(), 0);
  const std::string firstFile = Bytes(output_), firstTable = Bytes(table_);
  const auto first = IdsByZone();
  ASSERT_EQ(first.size(), 4u);
  for (const char* zone : {"Europe/London", "Africa/Abidjan"})
    EXPECT_NE(std::find(std::begin(kZeroOffsetIds), std::end(kZeroOffsetIds), first.at(zone)), std::end(kZeroOffsetIds));

  ASSERT_EQ(Generate(), 0);
  EXPECT_EQ(Bytes(output_), firstFile);
  EXPECT_EQ(Bytes(table_), firstTable);

  // Paris leaves the table, Honolulu (west of all) comes in: the others keep their ids.
  Tab({london, tokyo, honolulu, abidjan});
  ASSERT_EQ(Generate(), 0);
  const auto second = IdsByZone();
  for (const char* zone : {"Europe/London", "Asia/Tokyo", "Africa/Abidjan"}) EXPECT_EQ(second.at(zone), first.at(zone)) << zone;
  for (const auto& [zone, id] : first) EXPECT_NE(second.at("Pacific/Honolulu"), id) << zone;

  // A table edited into a renumbering stops the build and leaves the database as it was.
  const std::string before = Bytes(output_);
  std::string edited = Bytes(table_);
  const std::string tokyoId = std::to_string(first.at("Asia/Tokyo")) + "\t";
  ASSERT_NE(edited.find("\n" + tokyoId), std::string::npos);
  edited.replace(edited.find("\n" + tokyoId) + 1, tokyoId.size(), "62\t");
  std::ofstream(table_, std::ios::trunc) << edited;
  EXPECT_NE(Generate(), 0);
  EXPECT_EQ(Bytes(output_), before);
}

}  // namespace
