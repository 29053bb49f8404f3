#include <gtest/gtest.h>

#include <cstring>

#include "cardfile/CardEntryForm.h"
#include "cardfile/CardFileFormat.h"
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
  EXPECT_EQ(st.currentCard, 0);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\nNorway\r\n");
  // The working file cannot be opened: nothing joins the index.
  const auto index = st.index;
  const std::string working = st.workingPath;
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
  ASSERT_EQ(empty.CardCount(), 1);
  EXPECT_FALSE(empty.index[0].flags & kEntryPlaceholder);
  EXPECT_STREQ(empty.index[0].line, "First");

  std::string csv = "Name\r\n";
  for (int i = 0; i < kMaxCards - 1; ++i) csv += "P" + std::to_string(i) + "\r\n";
  OpenCardfileState st = Open(csv, "full.hcf");
  ASSERT_EQ(st.CardCount(), kMaxCards - 1);
  EXPECT_EQ(NewCardFromForm(st, {{"Name", "Last"}}), 1);
  ClearLastMessage();
  EXPECT_EQ(NewCardFromForm(st, {{"Name", "Too many"}}), 0);
  EXPECT_EQ(LastMessage(), 496u);
  EXPECT_EQ(st.CardCount(), kMaxCards);
}
