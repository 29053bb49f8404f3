// Open calls and day-list items carried forward or moved to another day.
#include "PaneFixtures.h"

#include "panes/OpenEntryMoves.h"
#include "store/StoreSave.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

using namespace panes;
using namespace panes_test;
using planner_test::Noon;
using Strings = std::vector<std::string>;

namespace {

// Moves open entries between days and reads the days back from the store, once for calls and once
// for day-list items. Put, Write and Read hide the difference between the two kinds, and Carry
// describes a move of every day from the source up to the target. Changes go to the journal first
// and reach the saved records when the store is saved. The tests use that split to check full
// targets, refused writes, a process killed halfway and the optional save after a carry.
class PanesOpenEntryMoves : public ::testing::TestWithParam<int> {
 protected:
  planner_test::TempCalendar cal;
  int kind() const { return GetParam(); }

  void Put(store::DayBlocks& day, int slot, const std::string& text, bool done = false) {
    if (kind() == store::kCallsKind) PutCall(day, slot, Call(text, 0, done));
    else PutItem(day, slot, Item(text, 0, done));
  }
  void Write(TimeValue date, const store::DayBlocks& day) {
    ASSERT_EQ(store::WriteDayRecord(cal.base(), date, day, true, kind()), 1);
  }
  Strings Read(TimeValue date, int n) {
    store::DayBlocks day;
    // The uncached read with the last argument true shows the stored day including its journal,
    // not a copy left in memory by the move.
    planner_test::ReadDayUncached(cal.base(), date, day, kind(), true);
    return Texts(day, kind(), n);
  }
  OpenEntryMove Carry(TimeValue from, TimeValue to) {
    OpenEntryMove move;
    move.basePath = cal.base();
    move.kind = kind();
    move.sourceDate = from;
    move.targetDate = to;
    // With carry set, the days between source and target are taken too; without it, a move takes a
    // range of slots from the source day.
    move.carry = true;
    return move;
  }
};

TEST_P(PanesOpenEntryMoves, ThreeDaysOfOpenEntriesFillTodaysFreeRowsInDayAndSlotOrder) {
  store::DayBlocks d7 = EmptyDay(kind()), d8 = EmptyDay(kind()), d9 = EmptyDay(kind()), today = EmptyDay(kind());
  Put(d7, 1, "done 7", true);
  Put(d7, 5, "open 7");
  Put(d8, 0, "open 8a");
  Put(d8, 30, "open 8b");
  Put(d9, 95, "open 9");
  Put(today, 0, "today 0");
  Put(today, 2, "today 2");
  Write(Noon(2004, 3, 7), d7);
  Write(Noon(2004, 3, 8), d8);
  Write(Noon(2004, 3, 9), d9);
  Write(Noon(2004, 3, 10), today);
  int full = 0;
  const OpenEntryMoveResult r = MoveOpenEntries(Carry(Noon(2004, 3, 7), Noon(2004, 3, 10)), [&] { ++full; });
  EXPECT_EQ(r.moved, 4);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(full, 0);
  // Rows 1, 3, 4 and 5 are the free ones. They are filled in turn by open 7, open 8a, open 8b and
  // open 9, while the two entries already there keep their rows.
  EXPECT_EQ(Read(Noon(2004, 3, 10), 7), (Strings{"today 0", "open 7", "today 2", "open 8a", "open 8b", "open 9", ""}));
  // The done entry stays on its slot and the moved one leaves slot 5 empty; the source day is not
  // closed up.
  EXPECT_EQ(Read(Noon(2004, 3, 7), 6), (Strings{"", "done 7", "", "", "", ""}));
  EXPECT_EQ(Read(Noon(2004, 3, 8), 1), (Strings{""}));
  // Slot 95 is the last row of a day, so this shows that the scan reaches the end.
  EXPECT_EQ(Read(Noon(2004, 3, 9), 96)[95], "");
}

TEST_P(PanesOpenEntryMoves, AFullTargetWarnsOncePerSourceDayAndLeavesTheRest) {
  store::DayBlocks today = EmptyDay(kind());
  // Rows 0 to 94 are taken, which leaves room for a single entry.
  for (int s = 0; s < 95; ++s) Put(today, s, "t" + std::to_string(s));
  Write(Noon(2004, 3, 10), today);
  for (int d = 7; d <= 9; ++d) {
    store::DayBlocks day = EmptyDay(kind());
    Put(day, 0, "a" + std::to_string(d));
    Put(day, 1, "b" + std::to_string(d));
    Write(Noon(2004, 3, d), day);
  }
  int full = 0;
  const OpenEntryMoveResult r = MoveOpenEntries(Carry(Noon(2004, 3, 7), Noon(2004, 3, 10)), [&] { ++full; });
  EXPECT_EQ(r.moved, 1);
  // a7 takes the last row and b7 no longer fits, which is the first warning. Days 8 and 9 each add
  // one, though both of their entries are refused: the callback runs per source day, not per
  // entry.
  EXPECT_EQ(full, 3);
  EXPECT_EQ(r.fullDays, 3);
  EXPECT_EQ(Read(Noon(2004, 3, 10), 96)[95], "a7");
  EXPECT_EQ(Read(Noon(2004, 3, 7), 2), (Strings{"", "b7"}));
  EXPECT_EQ(Read(Noon(2004, 3, 8), 2), (Strings{"a8", "b8"}));
}

TEST_P(PanesOpenEntryMoves, MovingASelectionTakesOnlyItsOpenEntriesAndTheSameDayNothing) {
  store::DayBlocks day = EmptyDay(kind());
  Put(day, 3, "done", true);
  Put(day, 4, "open");
  Put(day, 9, "outside");
  Write(Noon(2004, 3, 5), day);
  OpenEntryMove move;
  move.basePath = cal.base();
  move.kind = kind();
  move.sourceDate = Noon(2004, 3, 5);
  // An hour later is still the same day. The dates must be compared as days, or the entry would be
  // moved onto its own day.
  move.targetDate = Noon(2004, 3, 5) + 3600;
  // The selection is slots 3 and 4. Slot 3 is done and stays, slot 4 moves, and the open entry on
  // slot 9 lies outside the range.
  move.firstSlot = 3;
  move.count = 2;
  EXPECT_EQ(MoveOpenEntries(move).moved, 0);
  move.targetDate = Noon(2004, 4, 1);
  EXPECT_EQ(MoveOpenEntries(move).moved, 1);
  // The entry does not keep its slot number: it leaves slot 4 and takes the first free row of the
  // target.
  EXPECT_EQ(Read(Noon(2004, 4, 1), 2), (Strings{"open", ""}));
  const Strings left = Read(Noon(2004, 3, 5), 10);
  EXPECT_EQ(left[3], "done");
  EXPECT_EQ(left[4], "");
  EXPECT_EQ(left[9], "outside");
}

TEST_P(PanesOpenEntryMoves, ATargetThatCannotBeWrittenLeavesTheSourcesAsTheyWere) {
  store::DayBlocks day = EmptyDay(kind());
  Put(day, 0, "open");
  Write(Noon(2029, 12, 31), day);
  OpenEntryMove move;
  move.basePath = cal.base();
  move.kind = kind();
  move.sourceDate = Noon(2029, 12, 31);
  move.targetDate = Noon(2030, 1, 2);
  store::DayBlocks probe;  // the target reads as an empty day; only its write is refused
  ASSERT_GE(store::ReadDayRecord(cal.base(), move.targetDate, probe, kind(), true, true), 0);
  const OpenEntryMoveResult r = MoveOpenEntries(move);
  EXPECT_EQ(r.moved, 0);
  EXPECT_LT(r.error, 0);
  // The source may be cleared only once the target is written. In the other order, this refused
  // write would leave the entry on neither day.
  EXPECT_EQ(Read(Noon(2029, 12, 31), 1), (Strings{"open"}));
}

TEST_P(PanesOpenEntryMoves, AKilledCarryNeverLosesAnEntryNorChangesASavedDay) {
  std::mt19937 random(19);
  int runs = 0;
  // Bounded by count, never by the clock: a slow machine takes longer, it does not fail.
  while (runs < 40) {
    // Each run has its own calendar, since a kill can leave the files at any point of the move.
    // The fixture's Write and Read use the shared calendar and so are not used here.
    planner_test::TempCalendar run;
    Strings expected;
    for (int d = 1; d <= 9; ++d) {
      store::DayBlocks day = EmptyDay(kind());
      for (int s = 0; s < 4; ++s) {
        const std::string text = "e" + std::to_string(d) + "-" + std::to_string(s);
        // Four entries on each of nine days make 36, the number the child expects to move, and
        // they fit into the 96 rows of the empty target.
        Put(day, s * 20, text);
        expected.push_back(text);
      }
      ASSERT_EQ(store::WriteDayRecord(run.base(), Noon(2004, 3, d), day, true, kind()), 1);
    }
    // Saving first moves the entries out of the journal into the saved records, so whatever the
    // journal holds later comes from the carry.
    ASSERT_EQ(store::SaveStoreFiles(run.base(), run.base(), kind()), 1);
    std::vector<std::string> savedBefore;
    for (int d = 1; d <= 10; ++d) {
      store::DayBlocks day;
      // The last argument is false, so this reads the saved record without the journal. Day 10 is
      // included although nothing was written to it.
      planner_test::ReadDayUncached(run.base(), Noon(2004, 3, d), day, kind(), false);
      savedBefore.push_back(store::JoinDayText(day, kind()));
    }
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      OpenEntryMove move;
      move.basePath = run.base();
      move.kind = kind();
      move.sourceDate = Noon(2004, 3, 1);
      move.targetDate = Noon(2004, 3, 10);
      move.carry = true;
      // _exit ends the child without running destructors, so its copy of the calendar object is
      // not torn down while the parent still has to read the files. Status 3 reports a move that
      // finished with the wrong count.
      _exit(MoveOpenEntries(move).moved == 36 ? 0 : 3);
    }
    // A random wait of up to 4000 microseconds lets the kill fall before, during or after the
    // move.
    usleep(std::uniform_int_distribution<int>(0, 4000)(random));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting here makes sure the child has ended and writes nothing more before the files are
    // read.
    waitpid(child, &status, 0);
    // Either the kill struck first or the child finished with all 36 moved; another exit status
    // fails the run.
    ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "run " << runs;
    // A move only appends to the journal: every saved record stays as it was.
    for (int d = 1; d <= 10; ++d) {
      store::DayBlocks day;
      ASSERT_GE(planner_test::ReadDayUncached(run.base(), Noon(2004, 3, d), day, kind(), false), 0) << "run " << runs;
      ASSERT_TRUE(store::JoinDayText(day, kind()) == savedBefore[static_cast<std::size_t>(d - 1)])
          << "saved day " << d << " changed in run " << runs;
    }
    std::vector<std::string> found;
    for (int d = 1; d <= 10; ++d) {
      store::DayBlocks day;
      ASSERT_GE(planner_test::ReadDayUncached(run.base(), Noon(2004, 3, d), day, kind(), true), 0) << "run " << runs;
      for (const std::string& t : Texts(day, kind(), 96))
        if (!t.empty()) found.push_back(t);
    }
    // Each entry has to be found on at least one of the ten days. Finding it twice is accepted,
    // since a kill between writing the target and clearing the source leaves it on both.
    for (const std::string& t : expected)
      ASSERT_NE(std::find(found.begin(), found.end(), t), found.end()) << t << " lost in run " << runs;
    ++runs;
  }
}

// Each TEST_P above runs once with either kind, which GetParam passes on through kind().
INSTANTIATE_TEST_SUITE_P(CallsAndDayList, PanesOpenEntryMoves,
                         ::testing::Values(store::kCallsKind, store::kDayListKind));

}  // namespace

namespace {

// Covers the save that may follow a carry. WriteDay places one call on slot 0, Carry moves from 8
// to 10 March, and Saved shows what has reached the saved record, leaving the journal out.
class PanesCarrySave : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal;
  void WriteDay(TimeValue date, const std::string& text) {
    store::DayBlocks day = EmptyDay(store::kCallsKind);
    PutCall(day, 0, Call(text));
    ASSERT_EQ(store::WriteDayRecord(cal.base(), date, day, true, store::kCallsKind), 1);
  }
  OpenEntryMove Carry() {
    OpenEntryMove move;
    move.basePath = cal.base();
    move.kind = store::kCallsKind;
    move.sourceDate = Noon(2004, 3, 8);
    move.targetDate = Noon(2004, 3, 10);
    move.carry = true;
    return move;
  }
  std::string Saved(TimeValue date) {
    store::DayBlocks day;
    planner_test::ReadDayUncached(cal.base(), date, day, store::kCallsKind, false);
    return CallText(day, 0);
  }
};

TEST_F(PanesCarrySave, ACleanStoreIsSavedAtOnceWhenTheSettingAsks) {
  WriteDay(Noon(2004, 3, 8), "open call");
  // The save empties the journal of the setup's own change; otherwise the store would already
  // count as changed and the carry would not save.
  ASSERT_EQ(store::SaveStoreFiles(cal.base(), cal.base(), store::kCallsKind), 1);
  EXPECT_FALSE(StoreHoldsUnsavedChanges(cal.base(), store::kCallsKind));
  const CarryResult r = CarryOpenEntriesForward(Carry(), true);
  EXPECT_EQ(r.move.moved, 1);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(Saved(Noon(2004, 3, 10)), "open call");
  // The saved source is empty too, so the save took over both halves of the move and the call is
  // not on two days.
  EXPECT_EQ(Saved(Noon(2004, 3, 8)), "");
  EXPECT_FALSE(StoreHoldsUnsavedChanges(cal.base(), store::kCallsKind));
}

TEST_F(PanesCarrySave, UnsavedEditsAreNeverMergedByTheCarrysSave) {
  WriteDay(Noon(2004, 3, 8), "open call");
  ASSERT_EQ(store::SaveStoreFiles(cal.base(), cal.base(), store::kCallsKind), 1);
  WriteDay(Noon(2004, 3, 20), "unsaved edit");  // the user's change, not saved
  const CarryResult r = CarryOpenEntriesForward(Carry(), true);
  EXPECT_EQ(r.move.moved, 1);
  // Saving the store would also make the user's edit on 20 March permanent. The carry therefore
  // still moves the call but leaves everything in the journal and reports that nothing was saved.
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(Saved(Noon(2004, 3, 20)), "");  // still only in the journal
  // The saved record still shows the call on its old day, because the move itself is waiting in
  // the journal beside the user's edit.
  EXPECT_EQ(Saved(Noon(2004, 3, 8)), "open call");
  EXPECT_TRUE(StoreHoldsUnsavedChanges(cal.base(), store::kCallsKind));
  EXPECT_TRUE(AnyDayStoreHoldsChanges(cal.base()));
}

}  // namespace
