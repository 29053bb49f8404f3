// The journal and the day entries of unsaved changes reach the disk in groups: never at every
// keystroke, always within a second of a write, and at the latest when the program exits.
#include "PlannerTestSupport.h"

#include "store/StoreFlush.h"
#include "store/StoreSave.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

using namespace store;
using namespace planner_test;

namespace {

// Checks when unsaved changes are forced to disk, using a clock moved by hand and a list of the
// file names flushed. A write only registers its store as unflushed; the timer's call, the next
// store call, a save, a revert or the program's exit then settles it. The clock, the observer and
// the set of unflushed stores are shared by the whole process, so each watch starts from an empty
// set and removes its hooks at the end.
struct FlushWatch {
  FlushWatch() {
    (void)FlushStoreJournals();  // what earlier tests left
    SetFlushClockForTesting([this] { return now; });
    SetFlushObserverForTesting([this](const std::string& name) { synced.push_back(name); });
  }
  // Both hooks hold a pointer to this object and would dangle if they outlived it.
  ~FlushWatch() {
    SetFlushClockForTesting({});
    SetFlushObserverForTesting({});
  }
  bool Synced(const std::string& name) const { return std::count(synced.begin(), synced.end(), name) > 0; }
  std::int64_t now = 5000;
  std::vector<std::string> synced;
};

TEST(PlannerJournalFlush, ManyWritesAreFlushedOnceASecondAfterTheFirst) {
  TempCalendar cal;
  FlushWatch watch;
  for (int i = 0; i < 20; ++i) {
    // The writes fall at 5010 to 5200, all on one store, so a single entry waits and its age
    // counts from the first of them.
    watch.now += 10;
    ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1 + i % 5), DayWith(1, "edit " + std::to_string(i)), true,
                             kCallsKind), 1);
  }
  EXPECT_TRUE(watch.synced.empty()) << "flushed at a keystroke";
  EXPECT_EQ(UnflushedStoreCount(), 1u);
  watch.now += 500;  // the first write is 690 ms old
  EXPECT_EQ(FlushDueStoreJournals(), 1);
  EXPECT_TRUE(watch.synced.empty());
  // The clock is at 6100, and the last write is only 900 ms old. The flush happens all the same:
  // if later writes restarted the delay, steady typing could put it off for ever.
  watch.now += 400;  // 1,090 ms: the timer's tick flushes both files of the store
  EXPECT_EQ(FlushDueStoreJournals(), 1);
  EXPECT_TRUE(watch.Synced(cal.JournalName(kCallsKind)));
  EXPECT_TRUE(watch.Synced(cal.DataName(kCallsKind)));
  EXPECT_EQ(watch.synced.size(), 2u);
  EXPECT_EQ(UnflushedStoreCount(), 0u);
}

TEST(PlannerJournalFlush, TheNextStoreCallFlushesAWriteThatIsDue) {
  TempCalendar cal;
  FlushWatch watch;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kDayListKind), 1);
  ASSERT_EQ(WriteDayRecord(cal.base(), ToDoKey(103, 1), DayWith(1, "b"), true, kToDoKind), 1);
  // Exactly the delay, so a write is due on reaching it, not just after it.
  watch.now += kJournalFlushDelayMs;
  DayBlocks blocks;
  ASSERT_EQ(ReadDayRecord(cal.base(), Noon(2003, 3, 1), blocks, kDayListKind, true, true), 1);
  // The read concerned the day list alone, yet the to-do store is flushed as well: a store call
  // settles whatever is due, not only its own kind.
  for (int kind : {kDayListKind, kToDoKind}) EXPECT_TRUE(watch.Synced(cal.JournalName(kind))) << kind;
  EXPECT_EQ(UnflushedStoreCount(), 0u);
}

TEST(PlannerJournalFlush, ASavedOrRevertedStoreHasNothingLeftToFlush) {
  TempCalendar cal;
  FlushWatch watch;
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kCallsKind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kCallsKind), 1);
  EXPECT_EQ(UnflushedStoreCount(), 0u);
  ASSERT_EQ(WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "b"), true, kCallsKind), 1);
  ASSERT_EQ(DiscardPendingChanges(cal.base(), kCallsKind), 1);
  EXPECT_EQ(UnflushedStoreCount(), 0u);
}

TEST(PlannerJournalFlush, ExitingFlushesWhatIsStillUnflushed) {
  TempCalendar cal;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    SetFlushObserverForTesting([&](const std::string& name) {
      std::string line = name + "\n";
      (void)!write(fds[1], line.data(), line.size());
    });
    // A failed write leaves through _exit, which skips the exit handlers, and status 3 tells the
    // parent why nothing was heard.
    if (WriteDayRecord(cal.base(), Noon(2003, 3, 1), DayWith(1, "a"), true, kCallsKind) != 1) _exit(3);
    // std::exit does not destroy local objects, so the pipe numbers the observer refers to are
    // still there when the handlers run.
    std::exit(0);  // the exit handlers run; nothing flushed before
  }
  // The parent must close its own writing end, or the read loop below would never see the end of
  // the pipe.
  close(fds[1]);
  std::string heard;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) heard.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(heard.find(cal.JournalName(kCallsKind) + "\n"), std::string::npos) << heard;
  EXPECT_NE(heard.find(cal.DataName(kCallsKind) + "\n"), std::string::npos) << heard;
}

}  // namespace
