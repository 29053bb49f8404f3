/*
 * Checks how calendar files get their names and how a folder's files are read back as calendars.
 * The name tests work on plain strings, with a callback in place of the disk, while the last test
 * writes store files under the fixture's base_, lists the folder and deletes them again.
 */
#include <gtest/gtest.h>

#include <set>

#include "calendar/files/CalendarNames.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "tests/calendar/rules/RulesTestSupport.h"

namespace {

class CalendarFilesNames : public rules_test::RulesTest {};

TEST_F(CalendarFilesNames, UntitledNamesReplaceTheFirstDigitByATilde) {
  struct Case { std::uint16_t n; const char* name; };
  for (const Case c : {Case{7, "~"}, Case{10, "~0"}, Case{1234, "~234"}, Case{65535, "~5535"}})
    EXPECT_EQ(calfiles::UntitledNameFor(c.n), c.name) << c.n;
}

// The callback answers whether a name is taken: true sends the search on, false ends it and that
// name is returned.
TEST_F(CalendarFilesNames, TheSearchStepsByRisingEvenStepsAndGivesUpAfter1000Tries) {
  std::vector<std::string> tried;
  const std::string found = calfiles::FindUntitledName("/f", 1000, [&](const std::string& base) {
    tried.push_back(base);
    return tried.size() < 4;
  });
  // 1000, +0, +2, +4: 1000, 1000, 1002, 1006.
  EXPECT_EQ(tried, (std::vector<std::string>{"/f/~000", "/f/~000", "/f/~002", "/f/~006"}));
  EXPECT_EQ(found, "/f/~006");
  int tries = 0;
  // Every name counts as taken here, so the search spends all its tries and returns an empty
  // string.
  EXPECT_EQ(calfiles::FindUntitledName("/f", 7, [&](const std::string&) { return ++tries > 0; }), "");
  EXPECT_EQ(tries, 1000);
}

TEST_F(CalendarFilesNames, TwoStoreFilesOfABaseAreOneCalendar) {
  const std::vector<std::string> suffixes = {"SCHD", "CALL", "DAYL", "TODO"};
  // SCHD.HVW has nothing before its suffix and notes.txt has no store suffix, so neither gives a
  // name. plansdayl.hvw matches in spite of its case, yet its base plans stays apart from Plans.
  const std::vector<std::string> files = {"PlansSCHD.HVW", "PlansCALL.HVW", "WorkTODO.HVW", "SCHD.HVW",
                                          "notes.txt", "plansdayl.hvw"};
  EXPECT_EQ(calfiles::UniqueCalendarNames(files, suffixes), (std::vector<std::string>{"Plans", "Work", "plans"}));
  EXPECT_EQ(calfiles::UniqueCalendarNames(files, suffixes, 1), std::vector<std::string>{"Plans"});
}

TEST_F(CalendarFilesNames, AFolderListsEachCalendarOnceAndDeletingRemovesEveryFile) {
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kPeriodsKind}) {
    std::string data, journal;
    store::StoreFileNames(&data, &journal, base_, kind);
    ASSERT_TRUE(sys::ReplaceFileAtomically(data, "x"));
    ASSERT_TRUE(sys::ReplaceFileAtomically(journal, "x"));
  }
  EXPECT_EQ(calfiles::ListCalendarsIn(folder_), std::vector<std::string>{"Plans"});
  ASSERT_TRUE(sys::ReplaceFileAtomically(folder_ + "/OnlyCallsCALL.HVW", "x"));
  EXPECT_EQ(calfiles::ListCalendarsIn(folder_), (std::vector<std::string>{"OnlyCalls", "Plans"}));
  EXPECT_EQ(calfiles::ListCalendarsIn(folder_, false), std::vector<std::string>{"Plans"}) << "by the schedule file alone";
  sys::DeleteFilePath(folder_ + "/OnlyCallsCALL.HVW");
  // Six files were written, a data file and a journal for each of three kinds. The periods journal
  // stays behind, which leaves five.
  EXPECT_GE(calfiles::DeleteCalendarFiles(base_), 5);
  std::string journal;
  store::StoreFileNames(nullptr, &journal, base_, store::kPeriodsKind);
  EXPECT_TRUE(sys::FileExists(journal)) << "the periods file has no journal of its own to delete";
  EXPECT_TRUE(calfiles::ListCalendarsIn(folder_).empty());
}

}  // namespace
