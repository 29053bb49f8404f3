// The data folder's shared files (repeating records, holidays and periods, the name list): the
// temporary files that a killed rewrite left beside one are removed when the file is opened, and
// files of other names stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "store/NameList.h"
#include "store/PeriodsFile.h"
#include "store/RepeatRecordFile.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace store;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(StoreStaleTemporaries, AKilledRewritesTemporaryGoesWhenItsFileIsOpened) {
  TempCalendar cal;
  const std::string folder = cal.folder() + "/";
  struct Case {
    const char* what;
    std::string path;
    std::function<void(const std::string&)> open;
  } cases[] = {
      {"repeating records", RecFilePath(folder),
       [](const std::string& path) {
         RepeatRecordFile file;
         EXPECT_EQ(file.OpenRecFile(path), 1);
       }},
      {"holidays and periods", folder + "DATA.HVW",
       [](const std::string& path) {
         PeriodsFileState state;
         DataFileCounts counts;
         EXPECT_EQ(OpenDataFile(path, state, counts), PeriodsFileResult::Read);
       }},
      {"name list", folder + "names.dat",
       [](const std::string& path) { EXPECT_EQ(NameList(path).Load(), NameListLoad::Loaded); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::filesystem::path(c.path).filename().string();
    const std::string stale = folder + "." + name + ".k7Qz2P";
    const std::string other = folder + ".other." + name + ".k7Qz2P";
    if (c.path.find("names") != std::string::npos) WriteFileBytes(c.path, NameList::Serialize({"a"}));
    WriteFileBytes(stale, "half a rewrite");
    WriteFileBytes(other, "not ours");
    c.open(c.path);
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(other));
  }
}

}  // namespace
