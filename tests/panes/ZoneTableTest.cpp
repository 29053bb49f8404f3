// The zone table of the event property sheet: records sorted by name, damaged files read safely.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "panes/ZoneTable.h"
#include "platform/sys/AtomicFile.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace panes;

TEST(PanesZoneTable, RecordsAreSortedByNameWithoutCaseAndNamesCutToThirtyBytes) {
  const std::string bytes = ZoneTableBytes({{7, "Tokyo"}, {3, "berlin"}, {9, std::string(40, 'Z')}, {1, "Auckland"}});
  // Records have a fixed size of 34 bytes, 30 of them for the name, so a short name takes as much
  // room as the cut one.
  ASSERT_EQ(bytes.size(), 4 * 34u);
  const auto zones = ParseZoneTable(bytes + "xx");  // a partial record is ignored
  ASSERT_EQ(zones.size(), 4u);
  EXPECT_EQ(zones[0].name, "Auckland");
  EXPECT_EQ(zones[1].name, "berlin");
  // The id has to move with its name when the records are sorted.
  EXPECT_EQ(zones[1].id, 3);
  EXPECT_EQ(zones[2].name, "Tokyo");
  EXPECT_EQ(zones[3].name, std::string(30, 'Z'));
}

TEST(PanesZoneTable, DamagedAndMissingFilesGiveBoundedNamesOrAnEmptyTable) {
  planner_test::TempCalendar cal;
  EXPECT_TRUE(LoadZoneTable(cal.folder() + "/none.dat").empty());
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
  std::mt19937 random(4196);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 399 bytes, which is at most 11 whole records and often a partial one
    // at the end.
    std::string bytes(random() % 400, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // Random bytes often fill a name field without a zero byte, so the field size has to bound the
    // name.
    for (const ZoneTableEntry& e : ParseZoneTable(bytes)) ASSERT_LE(e.name.size(), kZoneNameBytes);
  }
  const std::string path = cal.folder() + "/zones.dat";
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, ZoneTableBytes({{5, "Paris"}})));
  ASSERT_EQ(LoadZoneTable(path).size(), 1u);
}

}  // namespace

namespace {

// Needs the built zones.dat in the binary folder; a missing file loads as an empty table and fails
// at the size check.
TEST(PanesZoneTable, TheBuiltTableHoldsTheCityDatabasesZonesByName) {
  const auto zones = panes::LoadZoneTable(std::string(HALVERN_BIN_DIR) + "/zones.dat");
  ASSERT_GT(zones.size(), 20u);
  bool tokyo = false;
  std::set<int> ids;
  for (const auto& z : zones) {
    tokyo = tokyo || z.name == "Asia/Tokyo";
    // The set refuses an id it already holds, which shows two zones sharing one.
    EXPECT_TRUE(ids.insert(z.id).second) << "zone id " << int(z.id) << " twice";
  }
  EXPECT_TRUE(tokyo);
}

}  // namespace
