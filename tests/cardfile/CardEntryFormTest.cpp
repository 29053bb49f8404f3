/*
 * Drives new cards through the entry form and checks what ends up in the index and on disk. Field
 * names with their defaults become form rows, the rows become a stored and sorted card, and the
 * card is read back. Refusals are covered too: an unopenable working file and a full cardfile must
 * leave the card count as it was. The last test kills a child process in the middle of adding
 * cards and opens the file again to see what was kept.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "cardfile/CardEntryForm.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

class CardEntryFormTest : public CardTest {
 protected:
  OpenCardfileState Open(const std::string& csv, const std::string& name = "f.hcf") {
    TextImportPlan plan = PlanTextImport(csv, {}, false);
    EXPECT_EQ(WriteImportedCardfile(plan, Path(name)), 1);
    OpenCardfileState st;
    InitCardFileState(st);
    EXPECT_EQ(CardFileOpen(st, Path(name), false), 1);
    return st;
  }
};

TEST_F(CardEntryFormTest, RowsTakeTheirNamesAndDefaultsAndValuesAreCleaned) {
  // Text after a colon in a field name is that field's default value, so "Country:Norway" gives
  // the name Country and the value Norway. Longer names are cut to 40 characters.
  const auto rows = LoadFormFieldRows("Name\r\nCountry:Norway\r\nA very long field name that goes on and on:x\r\n", 3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Name");
  EXPECT_EQ(rows[0].value, "");
  EXPECT_EQ(rows[1].name, "Country");
  EXPECT_EQ(rows[1].value, "Norway");
  EXPECT_EQ(rows[2].name.size(), 40u);
  struct Case {
    const char* typed;
    const char* want;
    bool pending;
  } cases[] = {{"   ", "", false}, {"", "", false}, {" Oslo", " Oslo", true}, {"a\tb", "a b", true}};
  // Input of blanks alone becomes empty and does not count as pending, while a leading space
  // before real text is kept and a tab turns into a space.
  for (const auto& c : cases) {
    bool pending = false;
    EXPECT_EQ(CleanFormValue(c.typed, pending), c.want) << c.typed;
    EXPECT_EQ(pending, c.pending) << c.typed;
  }
  bool pending = false;
  EXPECT_EQ(CleanFormValue(std::string(300, 'x'), pending).size(), 255u);
}

TEST_F(CardEntryFormTest, ANewCardIsStoredSortedAndAFailedWriteLeavesNoNamelessCard) {
  OpenCardfileState st = Open("Name,Country\r\nBaker,Oslo\r\n");
  std::vector<FormFieldRow> rows = {{"Name", "Adams"}, {"Country", "Norway"}};
  ASSERT_EQ(NewCardFromForm(st, rows), 1);
  ASSERT_EQ(st.CardCount(), 2);
  EXPECT_STREQ(st.index[0].line, "Adams, Norway");
  // Adams sorts before Baker, so the new card takes index 0 and becomes the current card.
  EXPECT_EQ(st.currentCard, 0);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\nNorway\r\n");
  // The working file cannot be opened: nothing joins the index.
  const auto index = st.index;
  const std::string working = st.workingPath;
  // The folder does not exist, so opening the working file fails and the store has to give up.
  st.workingPath = Path("no/such/folder/working");
  rows[0].value = "Clark";
  EXPECT_EQ(NewCardFromForm(st, rows), 0);
  EXPECT_EQ(st.CardCount(), 2);
  EXPECT_EQ(std::memcmp(st.index.data(), index.data(), 64 * index.size()), 0);
  EXPECT_EQ(st.currentCard, 0);
  st.workingPath = working;
  EXPECT_EQ(NewCardFromForm(st, rows), 1);  // the typed values are still there to store
  EXPECT_EQ(st.CardCount(), 3);
}

TEST_F(CardEntryFormTest, ThePlaceholderIsReplacedAndTheThirtyThousandthCardIsTheLast) {
  OpenCardfileState empty;
  InitCardFileState(empty);
  ASSERT_EQ(NewCardBook(empty, "Name\r\n"), 1);
  ASSERT_EQ(NewCardFromForm(empty, {{"Name", "First"}}), 1);
  // A count of 2 would mean the new card had joined the placeholder instead of replacing it.
  ASSERT_EQ(empty.CardCount(), 1);
  EXPECT_FALSE(empty.index[0].flags & kEntryPlaceholder);
  EXPECT_STREQ(empty.index[0].line, "First");

  std::string csv = "Name\r\n";
  // Fills the file to one below the limit, so exactly one more card fits.
  for (int i = 0; i < kMaxCards - 1; ++i) csv += "P" + std::to_string(i) + "\r\n";
  OpenCardfileState st = Open(csv, "full.hcf");
  ASSERT_EQ(st.CardCount(), kMaxCards - 1);
  EXPECT_EQ(NewCardFromForm(st, {{"Name", "Last"}}), 1);
  ClearLastMessage();
  EXPECT_EQ(NewCardFromForm(st, {{"Name", "Too many"}}), 0);
  EXPECT_EQ(LastMessage(), 496u);
  EXPECT_EQ(st.CardCount(), kMaxCards);
}

// A child process adds 60 cards through the form, one OK after another, and is killed at a
// random moment: the next start recovers a whole prefix of them, each with its name and text,
// and never a nameless or torn card.
TEST_F(CardEntryFormTest, AKilledRunOfTheFormKeepsEveryCardItStoredWhole) {
  const std::string csv = "Name,Country:Norway\r\nBaker,Oslo\r\n";
  // Stops at the first card that cannot be stored; the child turns that into exit code 3.
  auto add = [](OpenCardfileState& st, int n) {
    std::string names;
    ReadFieldNames(st, names);
    for (int i = 0; i < n; ++i) {
      // Rows are loaded afresh for each card, so Country starts from its default Norway and only
      // the name is filled in.
      auto rows = LoadFormFieldRows(names, 2);
      // Starting at 100 keeps the numbers at three digits, so sorting by text matches the order of
      // adding: 100 up to 159.
      rows[0].value = "Person " + std::to_string(100 + i);
      if (!NewCardFromForm(st, rows)) return false;
    }
    return true;
  };
  OpenCardfileState st = Open(csv);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(add(st, 60));
  // Sets the scale for the kill delay, drawn from zero up to one and a half times this duration.
  // If 60 cards took 4000 microseconds, delays run from 0 to 5999, so kills can fall both during
  // the run and after it.
  const int durationUs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  std::mt19937 rng(403);
  int whole = 0;
  for (int run = 0; run < 150; ++run) {
    // Removes what the previous run left, so that each run starts with Baker alone.
    std::remove(WorkingFilePath(Path("f.hcf")).c_str());
    st = Open(csv);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child without running the exit handlers and buffered output it inherited from
    // the test process.
    if (pid == 0) ::_exit(add(st, 60) ? 0 : 3);
    ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(std::max(200, durationUs * 3 / 2))));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child has not exited normally and passes, as does one that finished with 0 before
    // the signal.
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the form failed in run " << run;
    OpenCardfileState again;
    InitCardFileState(again);
    ASSERT_EQ(CardFileOpen(again, Path("f.hcf"), false), 1) << "run " << run;
    // Baker was there before the run and is not counted.
    const int added = again.CardCount() - 1;
    ASSERT_GE(added, 0);
    ASSERT_LE(added, 60);
    if (added == 60) ++whole;
    for (int i = 0; i < added; ++i) {
      // Sorted after Baker: Person 100, Person 101, ... in order; a prefix of the run.
      const CardIndexEntry& e = again.index[static_cast<std::size_t>(1 + i)];
      EXPECT_EQ(std::string(IndexLineOf(e)), "Person " + std::to_string(100 + i) + ", Norway") << "run " << run;
      CardBody body;
      ASSERT_EQ(ReadCardRecord(again, e, body), 1) << "run " << run;
      // rfind with position 0 tests for a prefix, so the name and country must open the text.
      EXPECT_EQ(body.text.rfind("Person " + std::to_string(100 + i) + "\r\nNorway\r\n", 0), 0u) << "run " << run;
    }
  }
  // Reported rather than checked, because the number depends on the timing of the machine.
  std::cout << whole << " of 150 runs stored all 60 cards before the kill\n";
}
