// The program killed at any moment while pokes merge notes into cards: what the working file
// gives back holds every card once and every note entry whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "DdeTestSupport.h"
#include "cardfile/CardNoteEntries.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/WorkingFile.h"
#include "exchange/dde/DdeCommands.h"

namespace {

// Forks a child that pokes notes into five cards without end, kills it after a random delay and
// scans the working file it leaves behind, on a new card file in each run. A pipe holds the parent
// back until the first poke is through. The parent then reads each live card and compares how many
// entries begin with how many end.
class ExchangeKilledPoke : public ddetest::DdeTest {};

// Counts matches that do not overlap. The part must not be empty, or the search would never move
// on.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(ExchangeKilledPoke, AProgramKilledDuringPokesKeepsEveryCardOnceAndEveryNoteEntryWhole) {
  constexpr int kRuns = 200;
  const std::string filler(300, 'n');
  std::mt19937 rng(35);
  int withEntries = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::string path = WriteCardfile("run" + std::to_string(run) + ".hcf",
                                           {{"Adams", 0}, {"Baker", 0}, {"Clark", 0}, {"Davis", 0}, {"Evans", 0}});
    card::OpenCardfileState& st = card::OpenCardfile();
    ASSERT_TRUE(card::OpenCardfileInSet(card::TheCardfileSet(), st, path, false));
    // Replaces the fixture's recorder with the real merge; it has to happen before the fork so
    // that the child inherits it.
    exch::ServerBook().mergeIntoCardNote = card::MergeIntoCardNote;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      // The child never leaves this loop by itself; it ends by the kill, or by _exit, which skips
      // the test framework's cleanup.
      for (int i = 0;; ++i) {
        exch::RunDdePoke("Cardfile", "AddNote NUMBERS 1-5", "poke " + std::to_string(i) + " " + filler);
        if (i == 0) {
          char go = 1;
          if (::write(ready[1], &go, 1) != 1) ::_exit(2);
        }
      }
    }
    ::close(ready[1]);
    char go = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0 and
    // the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
    ::kill(pid, SIGKILL);
    // Waiting for the child makes sure that nothing writes to the file while it is scanned.
    int status = 0;
    ::waitpid(pid, &status, 0);

    card::DiskFile working(st.workingPath, card::DiskFile::Mode::Read);
    ASSERT_TRUE(working);
    const card::WorkingFileScan scan = card::ScanWorkingFile(working);
    // A damaged tail is allowed, because the kill can fall in the middle of a write.
    ASSERT_TRUE(scan.status == card::WorkingFileScan::Status::Ok || scan.status == card::WorkingFileScan::Status::DamagedTail)
        << static_cast<int>(scan.status);
    std::set<std::string> names;
    for (const card::CardIndexEntry& e : scan.live) {
      card::CardBody body;
      ASSERT_EQ(card::ReadCardRecordFrom(st, working, e, body), 1);
      const std::string name = body.text.substr(0, body.text.find('\r'));
      EXPECT_TRUE(names.insert(name).second) << name << " twice";
      // Every entry that is there is there whole.
      const std::size_t entries = Count(body.note, "poke ");
      // An entry begins with "poke " and ends with the filler and a line break. Three beginnings
      // and two ends would mean one torn entry.
      EXPECT_EQ(Count(body.note, " " + filler + "\r\n"), entries) << name << ": " << body.note.substr(0, 200);
      if (entries > 0) ++withEntries;
    }
    EXPECT_LE(names.size(), 5u);
    working.Close();
  }
  std::cout << withEntries << " cards of " << kRuns * 5 << " kept poked entries\n";
  // Without any entries the comparison above would hold as 0 equals 0 and prove nothing.
  EXPECT_GT(withEntries, 0);
}

}  // namespace
