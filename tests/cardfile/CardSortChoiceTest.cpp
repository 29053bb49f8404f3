/*
 * Checks how a sort definition is put together from field names and what applying a sort choice
 * does to an open cardfile. The second test imports a small text, opens the result and sorts it
 * twice, so the later expectations build on the state left by the earlier call.
 */
#include <gtest/gtest.h>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardSortChoice.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

class CardSortChoiceTest : public CardTest {};

// The unused names count only when nothing is chosen, and then just the first three. A name is cut
// at its colon, and repeats are dropped without regard to case. In the fifth case 60 + 1 + 65
// gives 126 bytes, which still fits.
TEST_F(CardSortChoiceTest, DefinitionsAreBuiltFromTheChosenNamesWithinTheirLimit) {
  const std::string a(60, 'a'), b(60, 'b'), c(10, 'c');
  struct Case {
    std::vector<std::string> chosen, unused;
    std::string want;
  } cases[] = {
      {{"City", "Name:Smith"}, {"Phone"}, "City,Name"},
      {{}, {"Name", "Phone", "City", "Zip"}, "Name,Phone,City"},
      {{"Name", "name", "Phone"}, {}, "Name,Phone"},
      {{a, b, c}, {}, a + "," + b},   // 121 bytes; the third would pass 127
      {{a, b + "bbbbb", c}, {}, a + "," + b + "bbbbb"},
      {{a, b + "bbbbbbb"}, {}, a},    // 128 bytes: the second name is left out, no trailing comma
  };
  for (const auto& c : cases) {
    const std::string got = BuildSortDefinition(c.chosen, c.unused);
    EXPECT_EQ(got, c.want);
    EXPECT_LE(got.size(), 127u);
  }
}

TEST_F(CardSortChoiceTest, ADirectionAloneResortsInMemoryAndANewDefinitionRebuildsTheLines) {
  TextImportPlan plan = PlanTextImport("Name,City\r\nAdams,Rome\r\nBaker,Oslo\r\nClark,Lyon\r\n", {}, false);
  ASSERT_EQ(WriteImportedCardfile(plan, Path("s.hcf")), 1);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("s.hcf"), false), 1);
  const auto workingSize = ReadBytes(st.workingPath).size();
  // A result of 0 means the lines were kept and only reordered; 1, as below, means they were
  // rebuilt from the new definition.
  EXPECT_EQ(ApplySortChoice(st, st.IndexDefinition(), kSortDescending), 0);
  EXPECT_STREQ(st.index[0].line, "Clark, Lyon");
  EXPECT_EQ(st.header.flags & (kSortAscending | kSortDescending), kSortDescending);
  EXPECT_EQ(ReadBytes(st.workingPath).size(), workingSize);  // nothing written
  EXPECT_EQ(ApplySortChoice(st, "City", kSortAscending), 1);
  EXPECT_EQ(st.IndexDefinition(), "City");
  std::vector<std::string> lines;
  for (const auto& e : st.index) lines.emplace_back(e.line);
  EXPECT_EQ(lines, (std::vector<std::string>{"Lyon", "Oslo", "Rome"}));
}
