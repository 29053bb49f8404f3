/*
 * Builds a four-card cardfile by text import, opens it as the one record of a set, and checks
 * which cards each kind of scan copies into a new untitled tab. The first test runs scan after
 * scan through a helper that drops the new tab and restores the source, so marks set on the source
 * last from one scan to the next. The second leaves the new tab open, to look at the source's
 * stored state and at the refusal of another run.
 */
#include <gtest/gtest.h>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardQuery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardsToNewCardfile.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

std::vector<std::string> Lines(const OpenCardfileState& st) {
  std::vector<std::string> out;
  for (const auto& e : st.index) out.emplace_back(e.line);
  return out;
}

}  // namespace

class CardsToNewCardfileTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    SetCardDataFolder(dir_ + "/");
    // Baker lives in Oslo but has "rome" in the Note column, which is not among the field names
    // read back later; a card text search for "rome" has to leave him out.
    TextImportPlan plan = PlanTextImport(
        "Name,City,Note\r\nAdams,Rome,\r\nBaker,Oslo,likes rome\r\nClark,Lyon,\r\nDavis,Rome,\r\n", {}, false);
    ASSERT_EQ(WriteImportedCardfile(plan, Path("src.hcf")), 1);
    InitCardFileState(st_);
    ASSERT_EQ(CardFileOpen(st_, Path("src.hcf"), false), 1);
    st_.SetIndexDefinition("Name");
    // Cuts each index line at its first comma, leaving the bare name that Scan compares with the
    // first line of the card's text. Every line must hold a comma, as npos would be no valid
    // subscript.
    for (auto& e : st_.index) e.line[std::string_view(e.line).find(',')] = '\0';
    ASSERT_GE(AddCurrentCardfileToSet(set_, st_), 0);
    set_.current = 0;
  }
  // Runs a scan; on success checks the new tab and goes back to the source.
  std::vector<std::string> Scan(int queryFlag, int scope, const std::string& search) {
    st_.searchText = search;
    // A refusal comes back as a one-element list with the message number, so callers compare both
    // outcomes alike. It returns before the clean-up below, since no tab was added.
    if (!CardsToNewCardfile(set_, st_, queryFlag, scope)) return {"refused " + std::to_string(LastMessage())};
    EXPECT_TRUE(st_.path.empty());
    EXPECT_TRUE(st_.modified);
    EXPECT_EQ(st_.IndexDefinition(), "Name");
    std::string names;
    EXPECT_EQ(ReadFieldNames(st_, names), 1);
    EXPECT_EQ(names, "Name\r\nCity\r\n");
    for (const auto& e : st_.index) {
      EXPECT_TRUE(e.flags & kEntryInWorkingFile);
      CardBody body;
      EXPECT_EQ(ReadCardRecord(st_, e, body), 1);
      EXPECT_EQ(body.text.substr(0, body.text.find('\r')), std::string(e.line));
    }
    // Copied out now because the restore below overwrites st_.
    std::vector<std::string> lines = Lines(st_);
    // Close the untitled tab again so that the next scan may run.
    set_.records.pop_back();
    set_.current = 0;
    RestoreCardfileState(st_, set_.records[0]);
    return lines;
  }
  CardfileSet set_;
  OpenCardfileState st_;
};

TEST_F(CardsToNewCardfileTest, TheFourScansCopyTheirCardsIntoANewTab) {
  EXPECT_EQ(Scan(0, kScopeIndexLines, "a"), (std::vector<std::string>{"Adams", "Baker", "Clark", "Davis"}));
  EXPECT_EQ(Scan(0, kScopeIndexLines, "ar"), (std::vector<std::string>{"Clark"}));
  EXPECT_EQ(Scan(0, kScopeCardText, "rome"), (std::vector<std::string>{"Adams", "Davis"}));
  st_.index[1].flags |= kEntryMarked;
  st_.index[2].flags |= kEntryMarked;
  EXPECT_EQ(Scan(0, kScopeMarked, ""), (std::vector<std::string>{"Baker", "Clark"}));
  EXPECT_EQ(Scan(0, kScopeMarked, "oslo"), (std::vector<std::string>{"Baker"}));
  EXPECT_EQ(Scan(1, kScopeIndexLines, "b\tc"), (std::vector<std::string>{"Baker", "Clark"}));
  std::string names = "Name\r\nCity\r\n";
  CardQuery& q = TheCardQuery();
  // The query is shared and not passed to Scan, so conditions left from earlier use are cleared
  // before the first one is filled in place.
  q = CardQuery{};
  ASSERT_EQ(MakeQueryCondition(names, 2, "City", "!=", "rome", q.conditions[0]), 1);
  q.used[0] = true;
  EXPECT_EQ(Scan(1, kScopeCardText, ""), (std::vector<std::string>{"Baker", "Clark"}));
  // Nothing qualifies: nothing is made.
  EXPECT_EQ(Scan(0, kScopeIndexLines, "zz"), std::vector<std::string>{"refused 24130"});
  EXPECT_EQ(set_.records.size(), 1u);
  EXPECT_EQ(st_.path, Path("src.hcf"));
}

TEST_F(CardsToNewCardfileTest, MarkedCopiesKeepTheirMarkAndASecondRunIsRefusedWhileTheFirstIsUntitled) {
  st_.index[3].flags |= kEntryMarked;
  ASSERT_EQ(CardsToNewCardfile(set_, st_, 0, kScopeMarked), 1);
  ASSERT_EQ(st_.CardCount(), 1);
  EXPECT_EQ(st_.index[0].flags, kEntryInWorkingFile | kEntryMarked);
  EXPECT_EQ(set_.records.size(), 2u);
  EXPECT_EQ(set_.current, 1);
  // The source rests in its record as it was.
  ASSERT_TRUE(set_.records[0].state.has_value());
  EXPECT_EQ(set_.records[0].state->CardCount(), 4);
  st_.searchText = "a";
  // The tab in st_ holds Davis, which contains "a", so this refusal is not the "nothing qualifies"
  // one, 24130.
  EXPECT_EQ(CardsToNewCardfile(set_, st_, 0, kScopeIndexLines), 0);
  EXPECT_EQ(LastMessage(), 2703u);
}
