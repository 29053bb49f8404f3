/*
 * Kills a process in the middle of rewriting a cardfile and checks what the next opening finds.
 * One undisturbed rewrite is timed first, and that time sets the range of the random delays. Each
 * run then builds the file anew, forks, lets the child rewrite and kills it, and the parent opens
 * the result in a fresh state. The field names tell which order to expect, and the cards are held
 * to it.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

class CardFieldRewriteKillTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    SetCardDataFolder(dir_ + "/");
  }
};

// A child process reorders the fields of 300 cards (every card and the field names rewritten)
// and is killed at a random moment: the next start finds the names and every card either all
// in the old order or all in the new one.
TEST_F(CardFieldRewriteKillTest, AKilledFieldRewriteLeavesNamesAndCardsInStep) {
  std::string csv = "Name,City\r\n";
  for (int i = 0; i < 300; ++i) csv += "Person " + std::to_string(1000 + i) + ",Town\r\n";
  const std::string path = Path("f.hcf");
  // Each call starts over with a newly written cardfile and without the working file a killed
  // child may have left, so no run inherits the outcome of the one before. A failed assertion in
  // here leaves the lambda and not the test.
  auto open = [&](OpenCardfileState& st) {
    std::remove(WorkingFilePath(path).c_str());
    ASSERT_EQ(WriteImportedCardfile(PlanTextImport(csv, {}, false), path), 1);
    InitCardFileState(st);
    ASSERT_EQ(CardFileOpen(st, path, false), 1);
  };
  OpenCardfileState st;
  open(st);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_FALSE(ReorderCardFields(st, {1, 0}).empty());
  // The delays below reach one and a half times this duration, with a floor of 200 microseconds
  // for the range. A rewrite measured at 4000 gives delays from 0 to 5999, so kills can fall
  // before, during and after the work.
  const int durationUs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  std::mt19937 rng(408);
  int before = 0, after = 0;
  for (int run = 0; run < 150; ++run) {
    open(st);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit so that it does not run the exit handlers and flush the
    // buffers it copied from the test process. Code 3 marks a rewrite that returned an empty
    // result.
    if (pid == 0) ::_exit(ReorderCardFields(st, {1, 0}).empty() ? 3 : 0);
    ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(std::max(200, durationUs * 3 / 2))));
    ::kill(pid, SIGKILL);
    // A child that finished early stays a zombie until it is waited for, so the kill cannot reach
    // another process that got its number. Death by the signal and exit code 0 are both accepted
    // below.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the rewrite failed in run " << run;
    // A separate state stands for the next start of the program: what it knows comes from the
    // files and not from the memory of the parent.
    OpenCardfileState again;
    InitCardFileState(again);
    ASSERT_EQ(CardFileOpen(again, path, false), 1) << "run " << run;
    std::string names;
    ASSERT_EQ(ReadFieldNames(again, names), 1);
    const bool reordered = names.rfind("City", 0) == 0;
    ASSERT_EQ(names, reordered ? "City\r\nName\r\n" : "Name\r\nCity\r\n") << "run " << run;
    ASSERT_EQ(again.CardCount(), 300) << "run " << run;
    for (const CardIndexEntry& e : again.index) {
      CardBody body;
      ASSERT_EQ(ReadCardRecord(again, e, body), 1) << "run " << run;
      EXPECT_EQ(std::string(GetTextLine(body.text, reordered ? 0 : 1)), "Town") << "run " << run << ": " << body.text;
    }
    (reordered ? after : before) += 1;
  }
  // The split depends on the timing of the machine, so it is printed and not checked.
  std::cout << before << " kills before the rewrite's batch, " << after << " after\n";
}
