// A child process writes and saves days while it is killed at random moments; after every kill
// the store must open and every day must hold what its last completed save gave it, or newer.
#include "PlannerTestSupport.h"

#include "store/StoreSave.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

using namespace store;
using namespace planner_test;

namespace {

constexpr int kDays = 24;

TimeValue DayDate(int d) { return Noon(2003, 1, 1) + d * 86400; }

DayBlocks Generation(int d, int gen) {
  return DayWith(d % 96, "day " + std::to_string(d) + " gen " + std::to_string(gen) + " " +
                             std::string(static_cast<std::size_t>(d * 37 % 200), 'x'));
}

// The generation a day's text carries, -1 for an empty day, -2 for a text of no generation.
int GenerationOf(const DayBlocks& blocks) {
  std::string text = JoinDayText(blocks, kCallsKind);
  auto at = text.find(" gen ");
  if (at == std::string::npos) return text == std::string(96, '\t') ? -1 : -2;
  return std::atoi(text.c_str() + at + 5);
}

[[noreturn]] void RunWriter(const std::string& base, int firstGen, int pipeOut) {
  ClearJournalCheckedFlags();
  for (int gen = firstGen;; ++gen) {
    for (int d = 0; d < kDays; ++d)
      if (WriteDayRecord(base, DayDate(d), Generation(d, gen), true, kCallsKind) != 1) _exit(3);
    if (gen % 3 == 0) {
      if (SaveStoreFiles(base, base, kCallsKind) != 1) _exit(4);
      if (write(pipeOut, &gen, sizeof gen) != sizeof gen) _exit(5);
    }
    if (gen % 7 == 0 && DiscardPendingChanges(base, kCallsKind) != 1) _exit(6);
  }
}

TEST(PlannerCrash, KilledWritesAndSavesNeverLoseASavedDay) {
  TempCalendar cal;
  std::mt19937 random(20261216);
  int savedGen = -1;  // the newest generation whose save was reported complete
  int runs = 0;
  int killedAfterASave = 0;  // runs whose child reported a finished save before it was killed
  int killWindowUs = 25000;
  // Bounded by count, never by the clock: a slow machine takes longer, it does not fail.
  while (runs < 100) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int firstGen = runs * 1000 + 3;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(cal.base(), firstGen, fds[1]);
    }
    close(fds[1]);
    usleep(std::uniform_int_distribution<int>(0, killWindowUs)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status) << " in run " << runs;
    int gen = 0;
    bool saved = false;
    while (read(fds[0], &gen, sizeof gen) == sizeof gen) {
      savedGen = std::max(savedGen, gen);
      saved = true;
    }
    killedAfterASave += saved ? 1 : 0;
    close(fds[0]);
    // Until a save has finished before a kill, the kills come later: a busy machine starts slowly.
    if (savedGen < 0) killWindowUs = std::min(killWindowUs * 2, 2000000);

    ClearJournalCheckedFlags();
    for (int d = 0; d < kDays; ++d) {
      DayBlocks saved, current;
      int r = ReadDayRecord(cal.base(), DayDate(d), saved, kCallsKind, true, false);
      ASSERT_GE(r, 0) << "run " << runs << " day " << d;
      ASSERT_GE(ReadDayRecord(cal.base(), DayDate(d), current, kCallsKind, true, true), 0);
      // The parent's open store outlives every run: after a kill it reads as a fresh open would.
      DayBlocks fresh;
      ASSERT_GE(ReadDayUncached(cal.base(), DayDate(d), fresh, kCallsKind, true), 0);
      ASSERT_EQ(current, fresh) << "run " << runs << " day " << d;
      ASSERT_GE(ReadDayUncached(cal.base(), DayDate(d), fresh, kCallsKind, false), 0);
      ASSERT_EQ(saved, fresh) << "run " << runs << " day " << d;
      if (savedGen >= 0) {
        ASSERT_GE(GenerationOf(saved), savedGen) << "run " << runs << " day " << d;
        ASSERT_GE(GenerationOf(current), savedGen) << "run " << runs << " day " << d;
      }
      ASSERT_NE(GenerationOf(current), -2);
    }
    ++runs;
  }
  EXPECT_GE(savedGen, 0) << "no save completed before a kill";
  EXPECT_GT(killedAfterASave, 0) << "no kill came after a finished save";
}

}  // namespace
