#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"
#include "tests/support/KillDelays.h"

using namespace card;
using namespace cardtest;

// Three hundred kills in three cases of a hundred, so that each stays well inside its time-out on
// a loaded machine and the cases can run side by side.
class OlderCardConversionKillTest : public CardTest, public ::testing::WithParamInterface<int> {};

// A child process opens a version-2 file that has the cardfile extension (so the conversion
// replaces it under its own name) and is killed at a random moment, several hundred times.
// After each kill the name still opens with every card, each backup holds the old bytes, and
// the open leaves no temporary file of the killed conversion behind.
TEST_P(OlderCardConversionKillTest, AKilledConversionNeverLosesTheCardfile) {
  Fixture f;
  f.tag = "HVCRD2";
  f.fieldNames = "Name\r\nCity\r\n";
  for (int i = 0; i < 3000; ++i) {
    const std::string name = "Person " + std::to_string(10000 + i);
    f.cards.push_back({name + "\r\nTown " + std::to_string(i) + "\r\n", i % 7 ? "" : "a note", {}, 0, 0, name});
  }
  const std::string bytes = BuildVersion2File(f);
  const std::string folder = Path("cards");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string path = folder + "/x.hcf";
  auto reset = [&] {
    for (const std::string& name : FolderEntries(folder)) std::remove((folder + "/" + name).c_str());
    WriteBytes(path, bytes);
  };
  reset();
  const auto t0 = std::chrono::steady_clock::now();
  {
    OpenCardfileState st;
    InitCardFileState(st);
    ASSERT_EQ(CardFileOpen(st, path, false), 1);
  }
  const int durationUs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  halvern_test::KillDelays delays(static_cast<unsigned>(durationUs) * 3 / 2, 4311 + static_cast<std::uint32_t>(GetParam()));
  for (int run = 0; run < 100; ++run) {
    reset();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      OpenCardfileState st;
      InitCardFileState(st);
      ::_exit(CardFileOpen(st, path, false) == 1 ? 0 : 3);
    }
    ::usleep(delays.Next());
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the conversion failed in run " << run;
    ASSERT_TRUE(Exists(path)) << "run " << run << " left no cardfile";
    delays.Saw(ReadBytes(path) != bytes);
    for (const std::string& name : FolderEntries(folder)) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".hcb") {
        ASSERT_EQ(ReadBytes(folder + "/" + name), bytes) << "run " << run << ": " << name;
      }
    }
    OpenCardfileState again;
    InitCardFileState(again);
    ASSERT_EQ(CardFileOpen(again, path, false), 1) << "run " << run;
    ASSERT_EQ(again.CardCount(), 3000) << "run " << run;
    for (int i : {0, 1234, 2999}) {
      CardBody body;
      ASSERT_EQ(ReadCardRecord(again, again.index[i], body), 1) << "run " << run;
      ASSERT_EQ(body.text.substr(0, 7), "Person ") << "run " << run;
    }
    for (const std::string& name : FolderEntries(folder))
      ASSERT_NE(name.rfind(".x.hcf.", 0), 0u) << "run " << run << " left " << name;
  }
  std::cout << delays.cut() << " kills before the new file took the name, " << delays.ended() << " after\n";
}

INSTANTIATE_TEST_SUITE_P(Thirds, OlderCardConversionKillTest, ::testing::Range(0, 3));
