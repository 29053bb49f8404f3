/*
 * Checks appending one cardfile to another in the order a caller must follow: read the source,
 * plan how its fields pair with those of the open cardfile, then append with a rule for
 * duplicates. Small CSV texts are imported to make the cardfiles, and results are read back
 * through the index and the stored records. Opening the same path again without a save shows what
 * recovery makes of the working file, also after a child process was killed during an append. The
 * last test covers the identities dealt to new cards, which must stay unique as the clock
 * advances.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>

#include "cardfile/CardAppend.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardText.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/ResourceIds.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// Reads each body from storage in index order and leaves the text uncut; a stored text can carry a
// time stamp after its fields, so callers compare beginnings or single lines.
std::vector<std::string> Texts(const OpenCardfileState& st) {
  std::vector<std::string> out;
  for (const auto& e : st.index) {
    CardBody body;
    EXPECT_EQ(ReadCardRecord(st, e, body), 1);
    out.push_back(body.text);
  }
  return out;
}

std::vector<std::string> Lines(const OpenCardfileState& st) {
  std::vector<std::string> out;
  // The name alone: a cardfile read again names its cards by its saved definition.
  for (const auto& e : st.index) out.emplace_back(IndexLineOf(e).substr(0, IndexLineOf(e).find(',')));
  return out;
}

}  // namespace

class CardAppendTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    SetCardDataFolder(dir_ + "/");
  }
  // The first CSV row becomes the field names. A failed ASSERT here ends only this helper, not the
  // test that called it.
  void Write(const std::string& name, const std::string& csv) {
    TextImportPlan plan = PlanTextImport(csv, {}, false);
    ASSERT_EQ(WriteImportedCardfile(plan, Path(name)), 1);
  }
  void Open(OpenCardfileState& st, const std::string& name, const std::string& csv) {
    Write(name, csv);
    InitCardFileState(st);
    ASSERT_EQ(CardFileOpen(st, Path(name), false), 1);
    st.SetIndexDefinition("Name");  // the cards are named by their first field alone
    for (auto& e : st.index) {
      CardBody body;
      ASSERT_EQ(ReadCardRecord(st, e, body), 1);
      RebuildCardIndexLine(st, e, body.text);
    }
  }
  // Reads `name` for appending to st and plans the fields with the pairing by name.
  AppendFieldPlan Plan(const OpenCardfileState& st, AppendSource& source, const std::string& name,
                       std::vector<int> map) {
    // The map has one entry per field of the open cardfile, holding the number of the incoming
    // field paired with it, or -1 for none.
    EXPECT_EQ(ReadAppendSource(st, Path(name), source), 1);
    std::string names;
    EXPECT_EQ(ReadFieldNames(st, names), 1);
    AppendFieldPlan plan;
    EXPECT_EQ(PlanAppendFields(names, st.fieldCount, source.names, source.fieldCount, map, plan),
              AppendPlanResult::Ok);
    return plan;
  }
};

TEST_F(CardAppendTest, SameFieldsAppendSortedAndTheNamesStay) {
  OpenCardfileState st;
  Open(st, "a.hcf", "Name,City\r\nBrown,Oslo\r\nDavis,Rome\r\n");
  Write("b.hcf", "Name,City\r\nAdams,Bergen\r\nClark,Paris\r\n");
  AppendSource source;
  const AppendFieldPlan plan = Plan(st, source, "b.hcf", {0, 1});
  EXPECT_EQ(plan.fieldCount, 2);
  ASSERT_EQ(AppendCardsFrom(st, source, plan, kKeepBoth), 2);
  EXPECT_EQ(Lines(st), (std::vector<std::string>{"Adams", "Brown", "Clark", "Davis"}));
  EXPECT_EQ(Texts(st)[0].substr(0, 15), "Adams\r\nBergen\r\n");
  EXPECT_EQ(st.fieldCount, 2);
  EXPECT_TRUE(st.modified);
}

TEST_F(CardAppendTest, UnpairedIncomingFieldsBecomeNewFieldsAndExistingCardsGetEmptyLines) {
  OpenCardfileState st;
  Open(st, "a.hcf", "Name,City\r\nBrown,Oslo\r\n");
  Write("b.hcf", "Phone,City,Name\r\n555,Paris,Clark\r\n");
  AppendSource source;
  // City and Name paired; Phone is new.
  const AppendFieldPlan plan = Plan(st, source, "b.hcf", {2, 1});
  // With {2, 1}, Name takes incoming field 2 and City takes field 1; incoming field 0, Phone, is
  // left over and goes after the existing fields.
  EXPECT_EQ(plan.names, "Name\r\nCity\r\nPhone\r\n");
  ASSERT_EQ(AppendCardsFrom(st, source, plan, kKeepBoth), 1);
  EXPECT_EQ(st.fieldCount, 3);
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Name\r\nCity\r\nPhone\r\n");
  const auto texts = Texts(st);
  ASSERT_EQ(texts.size(), 2u);
  // rfind with position 0 tests for a beginning. The third, empty line is the Phone field that
  // Brown never had.
  EXPECT_EQ(texts[0].rfind("Brown\r\nOslo\r\n\r\n", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("Clark\r\nParis\r\n555\r\n", 0), 0u) << texts[1];
}

TEST_F(CardAppendTest, DuplicatesAreDroppedFromTheSideTheUserChose) {
  struct Case {
    int mode;
    std::vector<std::string> lines;
    // Empty where both Adams cards stay, which skips the city and recovery checks below.
    std::string adamsCity;
  };
  for (const Case& c : {Case{kKeepAppended, {"Adams", "Brown", "Clark"}, "Bergen"},
                        Case{kKeepExisting, {"Adams", "Brown", "Clark"}, "Oslo"},
                        Case{kKeepBoth, {"Adams", "Adams", "Brown", "Clark"}, ""}}) {
    // A working file left by the previous mode would be recovered on opening and bring that
    // round's cards into this one.
    std::remove(WorkingFilePath(Path("a.hcf")).c_str());
    OpenCardfileState st;
    Open(st, "a.hcf", "Name,City\r\nAdams,Oslo\r\nBrown,Rome\r\n");
    Write("b.hcf", "Name,City\r\nAdams,Bergen\r\nClark,Paris\r\n");
    AppendSource source;
    const AppendFieldPlan plan = Plan(st, source, "b.hcf", {0, 1});
    ASSERT_GE(AppendCardsFrom(st, source, plan, c.mode), 1);
    EXPECT_EQ(Lines(st), c.lines) << "mode " << c.mode;
    if (!c.adamsCity.empty()) {
      EXPECT_EQ(std::string(GetTextLine(Texts(st)[0], 1)), c.adamsCity) << "mode " << c.mode;
      // The recovery agrees: a dropped existing card is not brought back.
      st.modified = false;
      // The append was not saved to the cardfile, so a second state opened on the same path has to
      // get these cards from the working file.
      OpenCardfileState again;
      InitCardFileState(again);
      ASSERT_EQ(CardFileOpen(again, Path("a.hcf"), false), 1);
      EXPECT_EQ(Lines(again), c.lines) << "mode " << c.mode << " after recovery";
    }
  }
}

TEST_F(CardAppendTest, RefusalsComeBeforeAnythingIsWritten) {
  OpenCardfileState st;
  Open(st, "a.hcf", "Name,City\r\nBrown,Oslo\r\n");
  AppendSource source;
  ClearLastMessage();
  // The source here is the open cardfile itself.
  EXPECT_EQ(ReadAppendSource(st, Path("a.hcf"), source), 0);
  EXPECT_EQ(LastMessage(), RID_STRING(24140));
  WriteBytes(Path("junk.hcf"), std::string(200, 'x'));
  EXPECT_EQ(ReadAppendSource(st, Path("junk.hcf"), source), 0);
  EXPECT_EQ(LastMessage(), RID_STRING(96));

  Write("b.hcf", "Phone,Mail\r\n555,x@y\r\n");
  ASSERT_EQ(ReadAppendSource(st, Path("b.hcf"), source), 1);
  AppendFieldPlan plan;
  EXPECT_EQ(PlanAppendFields("Name\r\nCity\r\n", 2, source.names, 2, {-1, -1}, plan), AppendPlanResult::NothingPaired);
  std::string many, manyNames;
  for (int i = 0; i < 99; ++i) many += "F" + std::to_string(i) + "\r\n";
  // 99 fields and 2 unpaired ones would make 101, too many as the next case shows, yet the missing
  // pairing is reported first.
  EXPECT_EQ(PlanAppendFields(many, 99, source.names, 2, std::vector<int>(99, -1), plan),
            AppendPlanResult::NothingPaired);
  std::vector<int> oneMap(99, -1);
  oneMap[0] = 0;
  // F0 takes A, while B and C are new: 99 + 2 = 101 fields.
  EXPECT_EQ(PlanAppendFields(many, 99, "A\r\nB\r\nC\r\n", 3, oneMap, plan), AppendPlanResult::TooManyFields);

  // An existing card that the new empty line would take past the limit refuses the append.
  OpenCardfileState full;
  // The two lines of this card take 5 + 4782 = 4787 bytes. The seven new fields A to G would add
  // an empty line of 2 bytes each, giving 4801.
  Open(full, "full.hcf", "Name,City\r\nBig," + std::string(4780, 'z') + "\r\n");
  Write("wide.hcf", "Name,A,B,C,D,E,F,G\r\nZed,1,2,3,4,5,6,7\r\n");
  ASSERT_EQ(ReadAppendSource(full, Path("wide.hcf"), source), 1);
  ASSERT_EQ(PlanAppendFields("Name\r\nCity\r\n", 2, source.names, 8, {0, -1}, plan), AppendPlanResult::Ok);
  ASSERT_EQ(plan.fieldCount, 9);
  const std::uint64_t before = ReadBytes(full.workingPath).size();
  // A refusal returns -1, apart from any count of cards; the unchanged file size, card count and
  // field count show that it came before the first write.
  EXPECT_EQ(AppendCardsFrom(full, source, plan, kKeepBoth), -1);
  EXPECT_EQ(LastMessage(), RID_STRING(24131));
  EXPECT_EQ(ReadBytes(full.workingPath).size(), before);
  EXPECT_EQ(full.CardCount(), 1);
  EXPECT_EQ(full.fieldCount, 2);
}

// A child process appends 200 cards with a new field and is killed at a random moment: the next
// start recovers the cardfile wholly before or wholly after the append, names and cards in step.
TEST_F(CardAppendTest, AKilledAppendLeavesTheCardfileWhollyBeforeOrAfter) {
  std::string incoming = "Name,Phone\r\n";
  for (int i = 0; i < 200; ++i) incoming += "Person " + std::to_string(1000 + i) + ",555\r\n";
  Write("b.hcf", incoming);
  const std::string target = "Name,City\r\nAdams,Oslo\r\nBrown,Rome\r\n";
  OpenCardfileState st;
  AppendSource source;
  Open(st, "a.hcf", target);
  AppendFieldPlan plan = Plan(st, source, "b.hcf", {0, -1});
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(AppendCardsFrom(st, source, plan, kKeepBoth), 200);
  // The time of one whole append scales the random delays below: they run up to one and a half
  // times as long, so that kills can fall before, during and after the write.
  const int durationUs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  std::mt19937 rng(100);
  int before = 0, after = 0;
  for (int run = 0; run < 150; ++run) {
    // Each run has to start from the two original cards, not from what the last child left in the
    // working file. The plan and source stay usable because Open restores the same two fields.
    std::remove(WorkingFilePath(Path("a.hcf")).c_str());
    Open(st, "a.hcf", target);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child changes only its own copy of st, but the working file is shared. _exit keeps it
    // from running the parent's test cleanup or flushing its buffered output.
    if (pid == 0) ::_exit(AppendCardsFrom(st, source, plan, kKeepBoth) == 200 ? 0 : 3);
    ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(std::max(200, durationUs * 3 / 2))));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A killed child has not exited normally and passes, as does one that finished with 0 before
    // the signal. Waiting for it first also means that nothing writes to the file while it is
    // opened again.
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the append failed in run " << run;
    OpenCardfileState again;
    InitCardFileState(again);
    ASSERT_EQ(CardFileOpen(again, Path("a.hcf"), false), 1) << "run " << run;
    // Two cards mean that nothing of the append was recovered; otherwise all 202 must be there,
    // and a count between them fails.
    if (again.CardCount() == 2) {
      EXPECT_EQ(again.fieldCount, 2) << "run " << run;
      ++before;
    } else {
      ASSERT_EQ(again.CardCount(), 202) << "run " << run;
      EXPECT_EQ(again.fieldCount, 3) << "run " << run;
      // The old cards must have gained their empty Phone line together with the third field name.
      for (const std::string& text : Texts(again)) EXPECT_GE(CountTextLines(text), 3) << "run " << run;
      ++after;
    }
  }
  // Timing decides how the kills fall, so the split is printed and not asserted.
  std::cout << before << " kills before the append's batch, " << after << " after\n";
}

// Past the last serial of a second the identities borrow the next second; when the clock then
// reaches that second, the identities already dealt must not be dealt again.
TEST_F(CardAppendTest, FreshIdentitiesNeverRepeatWhenTheClockCatchesUp) {
  OpenCardfileState st;
  InitCardFileState(st);
  std::set<std::pair<std::int32_t, std::int16_t>> seen;
  // The set is kept for the whole test, so the batch and the single calls further down are checked
  // against each other too.
  for (const CardIdentity& id : NewCardIdentities(st, 5000))
    EXPECT_TRUE(seen.insert({id.stamp, id.serial}).second) << id.stamp << "/" << id.serial;
  now_ += 1;  // the borrowed second comes
  for (int i = 0; i < 3000; ++i) {
    const CardIdentity id = NewCardIdentity(st);
    ASSERT_TRUE(seen.insert({id.stamp, id.serial}).second) << "dealt twice: " << id.stamp << "/" << id.serial;
  }
}
