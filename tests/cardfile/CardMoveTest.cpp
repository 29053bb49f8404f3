/*
 * Checks copying and moving cards between two cardfiles, on real files in the test's folder. Open
 * turns CSV text into a cardfile, opens it and rebuilds its index lines; CopyCardsIntoCardfile
 * then takes positions in the source's index, a field map and a flag that makes the copy a move.
 * In a map the place is the target's field and the value the source's, with -1 for none. A move
 * has to fill the target before it marks cards deleted in the source, which is checked on the
 * working files on disk, not on the state in memory.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "cardfile/CardFieldMatch.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardText.h"
#include "cardfile/CardMove.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/CardUndo.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/ResourceIds.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

std::vector<std::string> Texts(const OpenCardfileState& st) {
  std::vector<std::string> out;
  for (const auto& e : st.index) {
    CardBody body;
    // An EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(ReadCardRecord(st, e, body), 1);
    out.push_back(body.text);
  }
  return out;
}

}  // namespace

class CardMoveTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    SetCardDataFolder(dir_ + "/");
  }
  void Open(OpenCardfileState& st, const std::string& name, const std::string& csv, const std::string& definition) {
    TextImportPlan plan = PlanTextImport(csv, {}, false);
    ASSERT_EQ(WriteImportedCardfile(plan, Path(name)), 1);
    InitCardFileState(st);
    ASSERT_EQ(CardFileOpen(st, Path(name), false), 1);
    st.SetIndexDefinition(definition);
    // The index lines depend on the definition just set, so they are rebuilt from the card texts.
    // They are not sorted again here; the rows in the tests are already in name order.
    for (auto& e : st.index) {
      CardBody body;
      ASSERT_EQ(ReadCardRecord(st, e, body), 1);
      RebuildCardIndexLine(st, e, body.text);
    }
  }
};

TEST_F(CardMoveTest, LineOffsetsStopAtTheCountAndAtOneHundred) {
  EXPECT_EQ(FieldLineOffsets("a\r\nbc\r\nd", 10), (std::vector<int>{0, 3, 7}));
  EXPECT_EQ(FieldLineOffsets("a\r\nbc\r\nd", 2), (std::vector<int>{0, 3}));
  std::string many;
  for (int i = 0; i < 150; ++i) many += "x\r\n";
  EXPECT_EQ(FieldLineOffsets(many, 200).size(), 100u);
}

TEST_F(CardMoveTest, TextsFollowTheTargetsFieldsAndKeepUnpairedLinesAndTheFreeText) {
  struct Case {
    std::string text;
    std::vector<int> map;
    std::string expected;
  } cases[] = {
      // Source Name, City, Phone; target Phone, Name, Email.
      {"Ann\r\nRome\r\n555\r\nfree text", {2, 0, -1}, "555\r\nAnn\r\n\r\nRome\r\nfree text"},
      // An empty unpaired line is dropped.
      {"Ann\r\n\r\n555\r\n", {2, 0, -1}, "555\r\nAnn\r\n\r\n"},
      // Every field paired, same order: the text is unchanged.
      {"Ann\r\nRome\r\n555\r\nnotes", {0, 1, 2}, "Ann\r\nRome\r\n555\r\nnotes"},
      // A card with fewer lines than fields.
      {"Ann", {2, 0, -1}, "\r\nAnn\r\n\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildMovedCardText(c.text, 3, c.map), c.expected) << c.text;
  // Never past the text limit.
  const std::string big = "Ann\r\n" + std::string(4700, 'x') + "\r\n555\r\n" + std::string(200, 'y');
  EXPECT_LE(BuildMovedCardText(big, 3, {2, 0, 1, -1, -1}).size(), static_cast<std::size_t>(kMaxTextBytes));
}

TEST_F(CardMoveTest, FieldsPairByNameWithoutCaseAndBeforeTheColon) {
  const auto map = PairFieldsByName("Name\r\nCity\r\nPhone\r\n", 3, "phone:+47\r\nNAME\r\nEmail\r\n", 3);
  EXPECT_EQ(map, (std::vector<int>{2, 0, -1}));
  // Source field 1, City, does not occur in the map. Only the source side counts: in the next
  // check the target's Email stays unpaired and the result is still true.
  EXPECT_FALSE(EverySourceFieldPaired(map, 3));
  EXPECT_TRUE(EverySourceFieldPaired(PairFieldsByName("Name\r\n", 1, "Email\r\nName\r\n", 2), 1));
}

TEST_F(CardMoveTest, MovedCardsAreRearrangedSortedInTheTargetAndLeaveTheSourceUndoably) {
  OpenCardfileState src, dst;
  Open(src, "src.hcf", "Name,City,Phone\r\nAdams,Rome,1\r\nBaker,Oslo,2\r\nClark,Lyon,3\r\n", "Name");
  Open(dst, "dst.hcf", "Phone,Name,Email\r\n9,Young,y@x\r\n", "Name");
  // A copy, since the move takes the entry out of the source's index.
  const CardIndexEntry baker = src.index[1];
  const auto map = PairFieldsByName("Name\r\nCity\r\nPhone\r\n", 3, "Phone\r\nName\r\nEmail\r\n", 3);
  ASSERT_EQ(CopyCardsIntoCardfile(src, dst, {0, 1}, map, true), 2);
  ASSERT_EQ(dst.CardCount(), 3);
  EXPECT_STREQ(dst.index[0].line, "Adams");
  EXPECT_STREQ(dst.index[1].line, "Baker");
  EXPECT_STREQ(dst.index[2].line, "Young");
  // The target has no City, so Oslo becomes a free line after its three fields.
  EXPECT_EQ(Texts(dst)[1], "2\r\nBaker\r\n\r\nOslo\r\n");
  EXPECT_NE(IdentityOf(dst.index[1]), IdentityOf(baker));
  EXPECT_TRUE(dst.modified);
  ASSERT_EQ(src.CardCount(), 1);
  EXPECT_STREQ(src.index[0].line, "Clark");
  // The source's working file holds tombstones for both; undo brings them back.
  const WorkingFileScan scan = ScanWorkingFile(DiskFile(src.workingPath, DiskFile::Mode::Read));
  EXPECT_EQ(scan.deleted.size(), 2u);
  // One undo restores both cards, so the move counts as a single step.
  ASSERT_EQ(UndoCardRecord(src), 1);
  EXPECT_EQ(src.CardCount(), 3);
}

TEST_F(CardMoveTest, ACopyIntoAFreshCardfileTakesTheFieldNamesAndReplacesItsBlankCard) {
  OpenCardfileState src, dst;
  Open(src, "src.hcf", "Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\n", "Name");
  ASSERT_EQ(NewCardBook(dst), 1);
  const std::vector<std::string> before = Texts(src);
  // The map is empty because the new cardfile has no fields to pair yet; it takes over the
  // source's names.
  ASSERT_EQ(CopyCardsIntoCardfile(src, dst, {0, 1}, {}, false), 2);
  std::string names;
  ASSERT_EQ(ReadFieldNames(dst, names), 1);
  EXPECT_EQ(names, "Name\r\nCity\r\n");
  EXPECT_EQ(dst.fieldCount, 2);
  ASSERT_EQ(dst.CardCount(), 2);
  EXPECT_FALSE(dst.index[0].flags & kEntryPlaceholder);
  auto texts = Texts(dst);
  // Sorted so that the comparison does not depend on the order in the target's index.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, before);
  EXPECT_EQ(src.CardCount(), 2);  // a copy leaves the source alone
}

TEST_F(CardMoveTest, ReadOnlyCardfilesAndTheCardLimitRefuseBeforeAnythingIsWritten) {
  OpenCardfileState src, dst;
  Open(src, "src.hcf", "Name\r\nAdams\r\n", "Name");
  Open(dst, "dst.hcf", "Name\r\nYoung\r\n", "Name");
  // The size of the file on disk shows whether a refused call wrote anything; the file is opened
  // anew each time.
  const auto size = [&] { return DiskFile(dst.workingPath, DiskFile::Mode::Read).Size(); };
  const std::uint64_t empty = size();
  dst.readOnly = true;
  EXPECT_EQ(CopyCardsIntoCardfile(src, dst, {0}, {0}, true), 0);
  EXPECT_EQ(LastMessage(), RID_STRING(2710));
  dst.readOnly = false;
  src.readOnly = true;
  // A read-only source refuses a move, which would have to delete from it, but a plain copy still
  // works.
  EXPECT_EQ(CopyCardsIntoCardfile(src, dst, {0}, {0}, true), 0);
  EXPECT_EQ(size(), empty);
  EXPECT_EQ(CopyCardsIntoCardfile(src, dst, {0}, {0}, false), 1);  // copying out of it is fine
  const std::uint64_t copied = size();
  EXPECT_GT(copied, empty);
  src.readOnly = false;
  // Fills the index up to kMaxCards with copies of one entry, so a single further card is one too
  // many.
  dst.index.resize(kMaxCards, dst.index[0]);
  EXPECT_EQ(CopyCardsIntoCardfile(src, dst, {0}, {0}, true), 0);
  EXPECT_EQ(LastMessage(), RID_STRING(496));
  EXPECT_EQ(size(), copied);
  EXPECT_EQ(src.CardCount(), 1);
}

// A child process moves 300 cards and is killed at a random moment: the target's working file
// holds all of them or none, and the source gives up a card only once the target holds it.
TEST_F(CardMoveTest, AKilledMoveNeverLosesACard) {
  std::string csv = "Name,City\r\n";
  for (int i = 0; i < 300; ++i) csv += "Person " + std::to_string(1000 + i) + ",Town\r\n";
  OpenCardfileState src, dst;
  std::vector<int> all(300);
  for (int i = 0; i < 300; ++i) all[i] = i;
  auto prepare = [&] {
    Open(src, "src.hcf", csv, "Name");
    Open(dst, "dst.hcf", "City,Name\r\nTown,Zed\r\n", "Name");
  };
  prepare();
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(CopyCardsIntoCardfile(src, dst, all, {1, 0}, true), 300);
  // An undisturbed move is timed first. Kills then fall at random between 0 and about one and a
  // half times that duration, so they can hit before, during or after the writes.
  const int durationUs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  std::mt19937 rng(24);
  int whole = 0, none = 0;
  for (int run = 0; run < 120; ++run) {
    prepare();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // _exit ends the child without running exit handlers or static destructors that it inherited
    // from the parent's test run.
    if (pid == 0) ::_exit(CopyCardsIntoCardfile(src, dst, all, {1, 0}, true) == 300 ? 0 : 3);
    ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(std::max(200, durationUs * 3 / 2))));
    ::kill(pid, SIGKILL);
    // The child may finish before the kill, and then it must have exited with 0. Waiting for it
    // first ensures that it no longer writes while the files are scanned.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the move failed in run " << run;
    const WorkingFileScan target = ScanWorkingFile(DiskFile(dst.workingPath, DiskFile::Mode::Read));
    const WorkingFileScan source = ScanWorkingFile(DiskFile(src.workingPath, DiskFile::Mode::Read));
    ASSERT_TRUE(target.live.empty() || target.live.size() == 300u) << "run " << run;
    // Even one deleted card in the source requires the target's batch to be complete. A kill
    // between the two steps may leave cards in both files, which is no loss.
    if (!source.deleted.empty()) {
      ASSERT_EQ(target.live.size(), 300u) << "run " << run << ": a card was lost";
    }
    (target.live.empty() ? none : whole) += 1;
  }
  std::cout << whole << " kills after the target's batch, " << none << " before\n";
}

TEST_F(CardMoveTest, TheMatchingDialogIsAskedForOnlyWhenThePairingIsIncomplete) {
  struct Case {
    std::string source, target;
    std::vector<FieldPair> remembered;
    bool asks;
    std::vector<int> map;
  } cases[] = {
      {"Name\r\nCity\r\n", "", {}, false, {}},                                       // a target without fields
      {"Name\r\nCity\r\n", "NAME\r\ncity\r\n", {}, false, {0, 1}},                   // equal texts
      {"Name\r\n", "Name\r\nCity\r\n", {}, false, {0, -1}},                          // all paired, target left over
      {"Name\r\nCity\r\n", "City\r\nName\r\n", {}, true, {1, 0}},                    // same set, another order
      {"Name\r\nTown\r\n", "Name\r\nCity\r\nPhone\r\n", {{"City", "Town"}}, false, {0, 1, -1}},  // remembered, either side
      {"Name\r\nTown\r\n", "Name\r\nCity\r\n", {}, true, {0, -1}},
  };
  for (const auto& c : cases) {
    FieldMatchRequest r;
    r.sourceNames = c.source;
    r.targetNames = c.target;
    r.sourceCount = CountTextLines(c.source);
    r.targetCount = CountTextLines(c.target);
    // Pairing by name comes first; FieldsNeedMatching then fills gaps in the map from the
    // remembered pairs, which is how Town ends up with City.
    r.map = PairFieldsByName(r.sourceNames, r.sourceCount, r.targetNames, r.targetCount);
    // Order counts as well: Name and City swapped pair completely, yet the dialog is asked for.
    EXPECT_EQ(FieldsNeedMatching(r, c.remembered), c.asks) << c.source << " / " << c.target;
    EXPECT_EQ(r.map, c.map) << c.source << " / " << c.target;
  }
  std::string source, target;
  ASSERT_TRUE(ParsePairText(FormatPairText("Town", "City"), source, target));
  EXPECT_EQ(source, "Town");
  EXPECT_EQ(target, "City");
  EXPECT_FALSE(ParsePairText("[only one]", source, target));
}
