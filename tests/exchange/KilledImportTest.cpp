// An import killed at any moment: the working file gives back whole cards only, each once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "ExchangeTestSupport.h"
#include "cardfile/CardRecovery.h"
#include "exchange/ImportServices.h"

namespace {

// Kills a child process with SIGKILL while it imports cards, then reads the working file it left
// behind from the parent. The book is created before the fork, so both sides know the same path,
// and a pipe and the file's growth tell the parent when to start its random delay. Each surviving
// card must match its full expected text and appear once, and enough runs must end midway for the
// result to mean something.
class ExchangeKilledImport : public exchtest::ExchangeTest {};

TEST_F(ExchangeKilledImport, AKilledVCardImportLeavesWholeCardsNoneTwice) {
  constexpr int kRuns = 200;
  constexpr int kCards = 400;
  std::string text;
  for (int i = 0; i < kCards; ++i)
    text += "BEGIN:VCARD\r\nN:Family" + std::to_string(i) + ";Given\r\nTITLE:" + std::string(200, 't') + "\r\nEND:VCARD\r\n";
  // The fixed seed repeats the delays, not the places where the kills land, which still depend on
  // scheduling.
  std::mt19937 rng(7);
  int partial = 0;
  for (int run = 0; run < kRuns; ++run) {
    card::OpenCardfileState st;
    ASSERT_EQ(card::NewCardBook(st, "Last name\r\nFirst name\r\n"), 1);
    // Taken before the fork, so that any growth seen later comes from the child's import.
    const auto initialSize = std::filesystem::file_size(st.workingPath);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ready[0]);
      char go = 1;
      if (::write(ready[1], &go, 1) != 1) ::_exit(2);
      exch::ImportVCardText(st, text, false);
      // The child must never return into the test runner, and a finished import still leaves a
      // process to kill.
      for (;;) ::pause();  // waits for the kill
    }
    ::close(ready[1]);
    char go = 0;
    // Blocks until the child runs. With the parent's write end closed, a child that died early
    // gives end of file and fails here instead of hanging.
    ASSERT_EQ(::read(ready[0], &go, 1), 1);
    ::close(ready[0]);
    // Kill once the first cards are being written (whatever the build's speed), somewhere after.
    const auto start = std::chrono::steady_clock::now();
    while (std::filesystem::file_size(st.workingPath) <= initialSize &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    card::DiskFile working(st.workingPath, card::DiskFile::Mode::Read);
    ASSERT_TRUE(working);
    card::WorkingFileScan scan = card::ScanWorkingFile(working);
    // A record cut off at the end is an accepted result of the kill; any status beyond these three
    // fails the test.
    ASSERT_TRUE(scan.status == card::WorkingFileScan::Status::Ok || scan.status == card::WorkingFileScan::Status::Empty ||
                scan.status == card::WorkingFileScan::Status::DamagedTail)
        << static_cast<int>(scan.status);
    std::set<std::string> names;
    std::set<std::pair<int, int>> identities;
    for (const card::CardIndexEntry& e : scan.live) {
      card::CardBody body;
      ASSERT_EQ(card::ReadCardRecordFrom(st, working, e, body), 1);
      // The first line, such as Family17, identifies the card; the rest is the same for all, so a
      // half-written card fails the comparison.
      const std::string first = body.text.substr(0, body.text.find('\r'));
      EXPECT_EQ(body.text, first + "\r\nGiven\r\nJob title: " + std::string(200, 't') + "\r\n");
      EXPECT_TRUE(names.insert(first).second) << first << " twice";
      EXPECT_TRUE(identities.insert({e.stamp, e.serial}).second);
    }
    // Only 1 to 399 live cards prove a kill in mid-import; none or all 400 could mean before or
    // after it.
    if (!scan.live.empty() && scan.live.size() < kCards) ++partial;
    working.Close();
  }
  std::cout << partial << " of " << kRuns << " kills came during the import\n";
  // The kills landed during the import, not only before or after it.
  EXPECT_GT(partial, 0);
}

}  // namespace
