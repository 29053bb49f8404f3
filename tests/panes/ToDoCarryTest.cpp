// Open to-dos leaving their lists: due ones into the day list, earlier years' into this year;
// and killed runs of the year carry and of the whole-year sort never lose a to-do.
#include "PaneFixtures.h"

#include "panes/ToDoCarry.h"
#include "panes/ToDoYear.h"
#include "store/StoreFile.h"
#include "store/StoreSave.h"

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace panes;
using namespace panes_test;
using planner_test::Noon;

namespace {

using Strings = std::vector<std::string>;

class PanesToDoCarry : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  // Writes a whole list, so slots not named in `rows` end up empty. Years are given in full and
  // turned into the store's count from 1900, 2010 into 110. It is static and takes the base so
  // that the killed runs can use it on calendars of their own.
  static void WriteList(const std::string& base, int year, int list, const std::vector<std::pair<int, store::CalItem>>& rows) {
    store::DayBlocks day = EmptyDay(store::kToDoKind);
    for (const auto& [slot, item] : rows) PutItem(day, slot, item);
    ASSERT_EQ(store::WriteDayRecord(base, store::ToDoKey(year - 1900, list), day, true, store::kToDoKind), 1);
  }
  static std::string ToDoText(const std::string& base, int year, int list, int slot) {
    store::DayBlocks day;
    store::ReadDayRecord(base, store::ToDoKey(year - 1900, list), day, store::kToDoKind, true, true);
    return ItemText(day, slot);
  }
  std::string DayText(TimeValue date, int slot) {
    store::DayBlocks day;
    store::ReadDayRecord(cal.base(), date, day, store::kDayListKind, true, true);
    return ItemText(day, slot);
  }
  // Every to-do text of a year.
  static Strings YearTexts(const std::string& base, int year) {
    ToDoYearLists lists;
    ReadToDoYear(base, year - 1900, lists);
    Strings out;
    for (auto& list : lists)
      for (const std::string& t : Texts(list, store::kToDoKind, 96))
        if (!t.empty()) out.push_back(t);
    return out;
  }
};

TEST_F(PanesToDoCarry, ADueOpenToDoMovesToTheFirstFreeRowOfTheDayListAndADoneOneStays) {
  const TimeValue today = Noon(2010, 5, 6);
  store::DayBlocks day = EmptyDay(store::kDayListKind);
  PutItem(day, 0, Item("already there"));
  ASSERT_EQ(store::WriteDayRecord(cal.base(), today, day, true, store::kDayListKind), 1);
  // One list with each case side by side: due today, done, undated and due tomorrow. Only the
  // first may leave, so the other three show that the choice is made row by row and not for the
  // list as a whole.
  WriteList(cal.base(), 2010, 2, {{4, Item("due today", today)}, {5, Item("done today", today, true)},
                                  {6, Item("undated")}, {7, Item("due tomorrow", Noon(2010, 5, 7))}});
  // An overdue to-do in the last slot of a later list checks that the search covers the lists to
  // their ends.
  WriteList(cal.base(), 2010, 4, {{95, Item("overdue", Noon(2010, 1, 2))}});
  const ToDoMoveResult r = MoveDueToDosToDayList(cal.base(), 110, today, today);
  EXPECT_EQ(r.moved, 2);
  EXPECT_EQ(r.error, 0);
  // Row 0 is taken, so the moved to-dos go to rows 1 and 2, in the order of their lists: list 2
  // before list 4.
  EXPECT_EQ(DayText(today, 0), "already there");
  EXPECT_EQ(DayText(today, 1), "due today");
  EXPECT_EQ(DayText(today, 2), "overdue");
  // The source row has to be empty afterwards, otherwise the to-do would exist twice and be moved
  // again the next time.
  EXPECT_EQ(ToDoText(cal.base(), 2010, 2, 4), "");
  EXPECT_EQ(ToDoText(cal.base(), 2010, 2, 5), "done today");
  EXPECT_EQ(ToDoText(cal.base(), 2010, 2, 6), "undated") << "a to-do without a date is never due";
  EXPECT_EQ(ToDoText(cal.base(), 2010, 2, 7), "due tomorrow");
  EXPECT_EQ(ToDoText(cal.base(), 2010, 4, 95), "");
}

TEST_F(PanesToDoCarry, TwoEarlierYearsFillThisYearFromListZeroOlderYearFirst) {
  std::vector<std::pair<int, store::CalItem>> full;
  for (int s = 0; s < 96; ++s) full.push_back({s, Item("mine " + std::to_string(s))});
  // The rows were added in slot order, so element 94 is slot 94. That leaves one gap with a filled
  // row after it.
  full.erase(full.begin() + 94);  // row 94 of list 0 is free
  WriteList(cal.base(), 2010, 0, full);
  WriteList(cal.base(), 2008, 3, {{95, Item("oldest")}, {10, Item("done", 0, true)}});
  WriteList(cal.base(), 2009, 0, {{0, Item("older a")}, {1, Item("older b")}});
  // The carry starts at 2008 and goes up to the target year. The single gap in list 0 takes the
  // to-do of 2008, and those of 2009 have to go on into list 1.
  const ToDoMoveResult r = CarryToDosIntoYear(cal.base(), 108, 110);
  EXPECT_EQ(r.moved, 3);
  EXPECT_FALSE(r.overflow);
  EXPECT_EQ(ToDoText(cal.base(), 2010, 0, 94), "oldest") << "the last slot of a source list is carried too";
  EXPECT_EQ(ToDoText(cal.base(), 2010, 0, 95), "mine 95");
  EXPECT_EQ(ToDoText(cal.base(), 2010, 1, 0), "older a") << "list 0 full: on into list 1";
  EXPECT_EQ(ToDoText(cal.base(), 2010, 1, 1), "older b");
  EXPECT_EQ(ToDoText(cal.base(), 2008, 3, 10), "done") << "done to-dos never move";
  EXPECT_EQ(ToDoText(cal.base(), 2008, 3, 95), "");
  EXPECT_EQ(CarryToDosIntoYear(cal.base(), 110, 110).moved, 0) << "nothing from this year itself";
}

TEST_F(PanesToDoCarry, AFullYearOverflowsAndTheOldToDosStayWhereTheyAre) {
  // Five lists of 96 rows are all a year has, so with 480 filled rows there is no place left for
  // one more.
  for (int list = 0; list < 5; ++list) {
    std::vector<std::pair<int, store::CalItem>> full;
    for (int s = 0; s < 96; ++s) full.push_back({s, Item("x")});
    WriteList(cal.base(), 2010, list, full);
  }
  WriteList(cal.base(), 2009, 1, {{3, Item("waiting")}});
  const ToDoMoveResult r = CarryToDosIntoYear(cal.base(), 109, 110);
  EXPECT_TRUE(r.overflow);
  EXPECT_EQ(r.moved, 0);
  // A to-do may be taken out of its old year only once it has a place in the new one; here it has
  // none.
  EXPECT_EQ(ToDoText(cal.base(), 2009, 1, 3), "waiting");
}

// A child does the work and is killed at a random moment; afterwards the calendar opens, every
// saved record is as it was and no to-do is lost.
template <class Work>
void KillAtRandom(const char* what, std::uint32_t seed, const std::function<void(const std::string&)>& fill,
                  const Strings& expected, Work work) {
  // The seed fixes the series of delays, not the point in the work at which the kill lands, which
  // still depends on the machine.
  std::mt19937 random(seed);
  int runs = 0;
  // Bounded by count, never by the clock: a slow machine takes longer, it does not fail.
  while (runs < 40) {
    planner_test::TempCalendar run;
    fill(run.base());
    // Saving turns the filled lists into the saved state before the child starts. What the child
    // writes afterwards can then be told apart from it.
    ASSERT_EQ(store::SaveStoreFiles(run.base(), run.base(), store::kToDoKind), 1);
    std::vector<std::string> savedBefore;
    for (int year : {2008, 2009, 2010})
      for (int list = 0; list < 5; ++list) {
        store::DayBlocks day;
        // Read past the cache, with the last argument false for the saved record alone. These
        // texts are kept in the order of year and list for the comparison after the kill.
        planner_test::ReadDayUncached(run.base(), store::ToDoKey(year - 1900, list), day, store::kToDoKind, false);
        savedBefore.push_back(store::JoinDayText(day, store::kToDoKind));
      }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child at once, without the exit handlers inherited from the test program.
    // Status 3 reports work that ran to its end but failed.
    if (child == 0) _exit(work(run.base()) ? 0 : 3);
    // The delay is between 0 and 3000 microseconds, so the kill may come before the work has
    // begun, in the middle of it or after its end.
    usleep(std::uniform_int_distribution<int>(0, 3000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that finished before the signal must have succeeded; one that was killed has no
    // result to check.
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << what << " run " << runs;
    std::size_t n = 0;
    Strings found;
    // Goes through years and lists in the same order as before the fork, as `n` is the place in
    // the saved texts: list 2 of 2009 is 5 + 2 = 7.
    for (int year : {2008, 2009, 2010})
      for (int list = 0; list < 5; ++list, ++n) {
        store::DayBlocks day;
        const std::int32_t key = store::ToDoKey(year - 1900, list);
        // The cache must be passed by here too, since the child's writes happened in another
        // process and this one's cache knows nothing of them.
        ASSERT_GE(planner_test::ReadDayUncached(run.base(), key, day, store::kToDoKind, false), 0) << what;
        ASSERT_EQ(store::JoinDayText(day, store::kToDoKind), savedBefore[n]) << what << ": a saved list changed";
        // With true the read takes in what was written after the save, and this is where a moved
        // to-do has to be found.
        ASSERT_GE(planner_test::ReadDayUncached(run.base(), key, day, store::kToDoKind, true), 0) << what;
        for (const std::string& t : Texts(day, store::kToDoKind, 96))
          if (!t.empty()) found.push_back(t);
      }
    // Only a missing text is an error. A to-do that was already written to its new place but not
    // yet removed from the old one is found twice, and that is accepted.
    for (const std::string& t : expected)
      ASSERT_NE(std::find(found.begin(), found.end(), t), found.end()) << t << " lost: " << what << " run " << runs;
    ++runs;
  }
}

TEST_F(PanesToDoCarry, KilledYearCarriesAndWholeYearSortsNeverLoseAToDo) {
  Strings expected;
  // Two years, five lists and six slots from 0 to 80 give 60 texts, which is the number the carry
  // below must report. Each text names its year, list and slot, so a lost one can be traced.
  for (int year : {2008, 2009})
    for (int list = 0; list < 5; ++list)
      for (int s = 0; s < 96; s += 16) expected.push_back(std::to_string(year) + "/" + std::to_string(list) + "/" + std::to_string(s));
  for (int s = 0; s < 96; s += 3) expected.push_back("now " + std::to_string(s));
  auto fill = [](const std::string& base) {
    for (int year : {2008, 2009})
      for (int list = 0; list < 5; ++list) {
        std::vector<std::pair<int, store::CalItem>> rows;
        for (int s = 0; s < 96; s += 16)
          rows.push_back({s, Item(std::to_string(year) + "/" + std::to_string(list) + "/" + std::to_string(s))});
        WriteList(base, year, list, rows);
      }
    std::vector<std::pair<int, store::CalItem>> rows;
    // The days run from 1 to 28, as in slot 30: 1 + 30 % 28 = 3. The dates therefore do not follow
    // the slots, and the sort really has to move rows.
    for (int s = 0; s < 96; s += 3) rows.push_back({s, Item("now " + std::to_string(s), Noon(2010, 1, 1 + s % 28))});
    WriteList(base, 2010, 0, rows);
  };
  // List 0 of 2010 holds 32 rows and has 64 free, so all 60 to-dos fit and a completed carry moves
  // each of them.
  KillAtRandom("year carry", 31, fill, expected,
               [](const std::string& base) { return CarryToDosIntoYear(base, 108, 110).moved == 60; });
  // Reads, sorts and writes back the year 2010 only. The to-dos of the two earlier years are still
  // expected afterwards, since the sort has no business with them.
  KillAtRandom("whole-year sort", 37, fill, expected, [](const std::string& base) {
    ToDoYearLists lists;
    if (ReadToDoYear(base, 110, lists) != 1) return false;
    ItemSortSettings settings;
    settings.firstKey = store::kColumnFirstDate;
    settings.ascending = 0;
    SortToDoYear(lists, settings, Noon(2010, 6, 1));
    return WriteToDoYear(base, 110, lists) == 1;
  });
}

}  // namespace
