// A calendar import killed at any moment: the stores open again with the import whole or not at
// all, so every event stands once or not at all and every series has all its occurrences or none.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "engine/ImportUndo.h"
#include "engine/OneDayEventIO.h"
#include "engine/RepeatPatterns.h"
#include "engine/SlotEngine.h"
#include "exchange/EventStoreServices.h"
#include "exchange/ImportServices.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/Clock.h"
#include "store/StoreKinds.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/KillDelays.h"

namespace {

using engine_test::Local;

constexpr int kDays = 20;

class ExchangeKilledCalendarImport : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(zn::DataFolder());
    sys::SetClockOverride(Local(2026, 6, 15, 12));
    exch::ResetEventStore();
  }
  void TearDown() override {
    sys::SetClockOverride(std::nullopt);
    SlotEngineRelease();
    EngineTest::TearDown();
  }
  // Subject: the July days it stands on, each day at most once (a second copy fails the test).
  std::map<std::string, int> StoredSubjects(const std::string& what) {
    std::map<std::string, int> seen;
    EXPECT_EQ(SlotEngineCreate(), 1);
    RepeatStore s;
    EXPECT_EQ(OpenRepeatStore(s, base_, store::kScheduleKind), 1);  // puts back a killed import
    for (int d = 1; d <= kDays + 3; ++d) {
      store::DayBlocks blocks;
      EngineReadDay(&s.dataFile, &s.journalFile, Local(2026, 7, d, 12), blocks);
      std::map<std::string, int> today;
      SlotEngineObject()->LocalDay().ForEachEvent([&](SlotEvent* e, int, int) { ++today[e->Subject()]; });
      for (const auto& [subject, times] : today) {
        EXPECT_EQ(times, 1) << subject << " stands " << times << " times on July " << d << ", " << what;
        ++seen[subject];
      }
    }
    CloseRepeatStore(s);
    SlotEngineRelease();  // the stores stay as they are on the disk
    return seen;
  }
  // On each of the days a single event at nine and a daily series of three from ten.
  static std::string Calendar() {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
    for (int d = 1; d <= kDays; ++d) {
      char day[16];
      std::snprintf(day, sizeof day, "202607%02d", d);
      const std::string n = std::to_string(d), minute = d < 10 ? "0" + n : n;
      text += std::string("BEGIN:VEVENT\r\nDTSTART:") + day + "T0900" + "00\r\nDTEND:" + day + "T093000\r\nSUMMARY:Single " +
              n + "\r\nEND:VEVENT\r\n";
      text += std::string("BEGIN:VEVENT\r\nDTSTART:") + day + "T10" + minute + "00\r\nDTEND:" + day + "T11" + minute +
              "00\r\nSUMMARY:Series " + n + "\r\nRRULE:D1 #3\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
  }
  // Every event whole: the singles once, each series on its three days.
  static void ExpectWhole(const std::map<std::string, int>& seen, const std::string& what) {
    ASSERT_EQ(seen.size(), 2u * kDays) << what;
    for (const auto& [subject, days] : seen) EXPECT_EQ(days, subject.rfind("Series ", 0) == 0 ? 3 : 1) << subject << ", " << what;
  }
};

TEST_F(ExchangeKilledCalendarImport, AnImportThatEndsIsInTheStoresWhenTheyOpenAgain) {
  exch::ImportOutcome outcome;
  ASSERT_EQ(exch::ImportVCalendarText(Calendar(), &outcome), 1);
  EXPECT_EQ(outcome.imported, 2 * kDays) << (outcome.skipped.empty() ? "" : outcome.skipped.front());
  EXPECT_FALSE(std::filesystem::exists(ImportUndoPath(base_))) << "the import's way back outlived it";
  SlotEngineRelease();
  store::CloseOpenStores();
  ExpectWhole(StoredSubjects("after the import"), "after the import");
}

// A hundred and twenty kills in two cases of sixty, so that each stays well inside its time-out on
// a loaded machine and the halves can run side by side.
class ExchangeKilledCalendarImports : public ExchangeKilledCalendarImport, public ::testing::WithParamInterface<int> {};

TEST_P(ExchangeKilledCalendarImports, AKilledImportLeavesEveryEventOnceOrNotAndEverySeriesWholeOrAbsent) {
  const std::string text = Calendar();
  halvern_test::KillDelays delays(120000, 36 + static_cast<std::uint32_t>(GetParam()));
  int runs = 0;
  // Bounded by count, never by the clock: a slow machine takes longer, it does not fail.
  for (; runs < 60; ++runs) {
    base_ = folder_ + "/Cal" + std::to_string(runs);
    store::ClearJournalCheckedFlags();
    store::SetOpenCalendarBasePath(base_);
    const std::string undo = ImportUndoPath(base_);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      exch::ImportVCalendarText(text);
      for (;;) ::pause();  // waits for the kill
    }
    // Kill once the import has begun (whatever the build's speed), somewhere in it or after.
    const auto start = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(undo) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(delays.Next()));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killedInside = std::filesystem::exists(undo);

    const std::string what = "run " + std::to_string(runs) + (killedInside ? " (killed inside)" : "");
    const std::map<std::string, int> seen = StoredSubjects(what);
    if (killedInside) {
      delays.Saw(false);
      EXPECT_TRUE(seen.empty()) << seen.size() << " events of an import cut short, " << what;
    } else if (!seen.empty()) {
      delays.Saw(true);
      ExpectWhole(seen, what);
    }
    EXPECT_FALSE(std::filesystem::exists(undo)) << "opening did not put the import back, " << what;
    if (HasFailure()) break;
  }
  std::cout << delays.cut() << " of " << runs << " kills came inside the import, " << delays.ended() << " after it\n";
  EXPECT_GT(delays.cut(), 0) << "no kill landed inside the import";
  EXPECT_GT(delays.ended(), 0) << "no import ran to its end";
}

INSTANTIATE_TEST_SUITE_P(Halves, ExchangeKilledCalendarImports, ::testing::Range(0, 2));

}  // namespace
