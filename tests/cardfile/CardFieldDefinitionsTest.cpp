#include <gtest/gtest.h>

#include "cardfile/CardFieldDefinitions.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/CardUndo.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

std::vector<std::pair<int, int>> KindsAndPositions(const FieldDefinitionEdit& e) {
  std::vector<std::pair<int, int>> out;
  for (const auto& c : e.Log()) out.emplace_back(int{c.kind}, int{c.position});
  return out;
}

}  // namespace

class CardFieldDefinitionsTest : public CardTest {
 protected:
  OpenCardfileState Open(const std::string& csv, const std::string& name = "fd.hcf") {
    TextImportPlan plan = PlanTextImport(csv, {}, false);
    EXPECT_EQ(WriteImportedCardfile(plan, Path(name)), 1);
    OpenCardfileState st;
    InitCardFileState(st);
    EXPECT_EQ(CardFileOpen(st, Path(name), false), 1);
    ForgetUndoRecords();
    return st;
  }
};

TEST_F(CardFieldDefinitionsTest, TheLogKeepsInsertionsAndDeletionsInTheirOrder) {
  FieldDefinitionEdit e("Name\r\nPhone:x\r\nCompany\r\n", 3, "Phone,Company");
  std::string name = "Fax";
  EXPECT_EQ(e.Add(name, 0, false, nullptr), 0u);       // after Name
  EXPECT_EQ(e.Delete(1, "Fax"), 0u);                  // deleted again: no trace
  EXPECT_TRUE(e.Log().empty());
  name = "City";
  EXPECT_EQ(e.Add(name, -1, true, nullptr), 0u);      // Insert with nothing selected appends
  EXPECT_EQ(e.Names().back(), "City");
  EXPECT_EQ(e.Delete(0, "Name"), 0u);
  name = "NAME";
  int asked = 0;
  EXPECT_EQ(e.Add(name, -1, false, [&](const std::string&) { return ++asked, false; }), 0u);
  EXPECT_EQ(asked, 1);                                // question 919, answered No
  EXPECT_EQ(e.Names().size(), 3u);
  EXPECT_EQ(e.Add(name, -1, false, [&](const std::string&) { return true; }), 0u);
  EXPECT_EQ(KindsAndPositions(e), (std::vector<std::pair<int, int>>{{1, 3}, {0, 0}, {1, 3}}));
  // Renaming Phone:x to Tel carries the index definition along.
  name = "Tel";
  EXPECT_EQ(e.Rename(0, name), 0u);
  EXPECT_EQ(e.WorkingDefinition(), "Tel,Company");
  EXPECT_TRUE(e.Renamed());
  struct Case {
    int selected;
    const char* name;
    unsigned want;
  } cases[] = {{1, "tel", kMsgFieldNameTaken}, {0, "TEL", 0}, {0, "", kMsgFieldNameEmpty},
               {0, ":x", kMsgFieldNameInvalid}, {-1, "Other", kMsgNoFieldSelected}};
  for (const auto& c : cases) {
    std::string n = c.name;
    EXPECT_EQ(e.Rename(c.selected, n), c.want) << c.name;
  }
}

TEST_F(CardFieldDefinitionsTest, OneHundredFieldsFitAndTheDefaultDefinitionTakesTheFirstNames) {
  FieldDefinitionEdit e("", 0, "");
  for (int i = 0; i < 99; ++i) {
    std::string n = "F" + std::to_string(i);
    ASSERT_EQ(e.Add(n, -1, false, nullptr), 0u) << i;
  }
  std::string last = "Last";
  EXPECT_EQ(e.Add(last, -1, false, nullptr), kMsgFieldListFull);  // the 100th is added and reported
  EXPECT_EQ(e.Names().size(), 100u);
  std::string more = "More";
  EXPECT_EQ(e.Add(more, -1, false, nullptr), kMsgFieldListFull);
  EXPECT_EQ(e.Names().size(), 100u);
  EXPECT_EQ(e.FinalDefinition(), "F0,F1,F2");
  FieldDefinitionEdit longFirst(std::string(46, 'n') + "\r\nB\r\n", 2, "");
  EXPECT_EQ(longFirst.FinalDefinition(), "");
}

TEST_F(CardFieldDefinitionsTest, AppliedDefinitionsRewriteEveryCardAndCanBeUndone) {
  OpenCardfileState st = Open("Name,Phone,City\r\nAdams,1,Rome\r\nBaker,2,Oslo\r\n");
  st.header.phoneField = 1;
  FieldDefinitionEdit e(std::string("Name\r\nPhone\r\nCity\r\n"), 3, st.IndexDefinition());
  std::string title = "Title";
  ASSERT_EQ(e.Add(title, -1, true, nullptr), 0u);  // appended at the end... then insert one at the start
  std::string first = "Id";
  ASSERT_EQ(e.Add(first, 0, true, nullptr), 0u);
  ASSERT_EQ(e.Delete(2, "Phone"), 0u);
  ASSERT_EQ(ApplyFieldDefinitions(st, e), 1);
  EXPECT_EQ(st.fieldCount, 4);
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Id\r\nName\r\nCity\r\nTitle\r\n");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "\r\nAdams\r\nRome\r\n\r\n");
  EXPECT_EQ(st.header.phoneField, -1);  // the phone field was deleted
  EXPECT_EQ(UndoMenuTextId(st, false), 1628u);
  ASSERT_EQ(UndoCardRecord(st), 1);
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\n1\r\nRome\r\n");
}

TEST_F(CardFieldDefinitionsTest, ACardTooLongForTheNewLinesRefusesTheChangeNamingIt) {
  OpenCardfileState st = Open("Name,More lines\r\nShort,\r\nLong,\"" + std::string(kCardTextLimit - 6, 'x') + "\"\r\n");
  const std::string before = ReadBytes(st.workingPath);
  FieldDefinitionEdit e("Name\r\n", 1, st.IndexDefinition());
  std::string name = "Fax";
  ASSERT_EQ(e.Add(name, -1, false, nullptr), 0u);
  int refused = -1;
  EXPECT_EQ(ApplyFieldDefinitions(st, e, &refused), 0);
  ASSERT_GE(refused, 0);
  EXPECT_STREQ(st.index[refused].line, "Long");
  EXPECT_EQ(st.fieldCount, 1);
  EXPECT_EQ(ReadBytes(st.workingPath), before);  // nothing written
}

TEST_F(CardFieldDefinitionsTest, AReorderMovesNamesCardsAndThePhoneFieldTogetherOrNotAtAll) {
  struct Case {
    std::vector<int> order;
    const char* names;  // empty: refused
    const char* card;
    int phoneField;
  } cases[] = {
      {{0, 1, 2, 3}, "Name\r\nPhone\r\nCity\r\nTel\r\n", "Adams\r\n1\r\nRome\r\nt1\r\nfree\r\n", 1},
      {{1, 0, 2, 3}, "Phone\r\nName\r\nCity\r\nTel\r\n", "1\r\nAdams\r\nRome\r\nt1\r\nfree\r\n", 0},
      {{2, 0, 1, 3}, "City\r\nName\r\nPhone\r\nTel\r\n", "Rome\r\nAdams\r\n1\r\nt1\r\nfree\r\n", 2},
      {{3, 2, 1, 0}, "Tel\r\nCity\r\nPhone\r\nName\r\n", "t1\r\nRome\r\n1\r\nAdams\r\nfree\r\n", 2},
      {{0, 0, 1, 2}, "", "", 1},     // a field twice would lose Tel
      {{0, 1, 2}, "", "", 1},        // too few
      {{0, 1, 2, 4}, "", "", 1},     // no field 4
      {{0, 1, 2, -1}, "", "", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.order));
    OpenCardfileState st = Open("Name,Phone,City,Tel\r\nAdams,1,Rome,t1\r\nBaker,2,Oslo,t2\r\n",
                                "order" + std::to_string(n++) + ".hcf");
    CardBody body;
    ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
    body.text += "free\r\n";  // a line after the fields stays last
    ASSERT_EQ(WriteCardRecord(st, st.index[0], body), 1);
    st.header.phoneField = 1;
    const std::string working = ReadBytes(st.workingPath);
    const auto map = ReorderCardFields(st, c.order);
    EXPECT_EQ(st.header.phoneField, c.phoneField);
    std::string names;
    ASSERT_EQ(ReadFieldNames(st, names), 1);
    if (!*c.names) {
      EXPECT_TRUE(map.empty());
      EXPECT_EQ(ReadBytes(st.workingPath), working);  // nothing written
      EXPECT_EQ(names, "Name\r\nPhone\r\nCity\r\nTel\r\n");
      continue;
    }
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(names, c.names);
    for (std::size_t i = 0; i < st.index.size(); ++i) {
      ASSERT_EQ(ReadCardRecord(st, st.index[i], body), 1);
      if (body.text.rfind("Baker", 0) == 0 || body.text.find("\r\nBaker") != std::string::npos) continue;
      EXPECT_EQ(body.text, c.card);
    }
    // What a new run finds is the same.
    OpenCardfileState again;
    InitCardFileState(again);
    ASSERT_EQ(CardFileOpen(again, st.path, false), 1);
    ASSERT_EQ(ReadFieldNames(again, names), 1);
    EXPECT_EQ(names, c.names);
  }
}

// A field inserted before the second line of a long card: for every length of the new name and
// of the card, either the card takes its empty line where the field goes, or the whole change is
// refused naming the card. A card left as it was under a longer field list would show its values
// under the wrong names.
TEST_F(CardFieldDefinitionsTest, ALongCardTakesTheInsertedLineOrRefusesTheChangeForEveryNameLength) {
  int refusals = 0, applied = 0, n = 0;
  for (const int nameLength : {3, 9, 10, 20, 39}) {
    for (const int cardLength : {4700, 4740, 4755, 4762, 4770, 4778, 4785, 4787}) {
      SCOPED_TRACE("name " + std::to_string(nameLength) + ", card " + std::to_string(cardLength));
      const std::string value(static_cast<std::size_t>(cardLength - 8), 'x');  // "Long\r\n" + value + "\r\n"
      OpenCardfileState st = Open("Name,More\r\nLong," + value + "\r\nShort,s\r\n", "ins" + std::to_string(n++) + ".hcf");
      const int longCard = std::string(st.index[0].line).rfind("Long", 0) == 0 ? 0 : 1;
      const std::string before = ReadBytes(st.workingPath);
      FieldDefinitionEdit e("Name\r\nMore\r\n", 2, st.IndexDefinition());
      std::string name(static_cast<std::size_t>(nameLength), 'N');
      ASSERT_EQ(e.Add(name, 0, false, nullptr), 0u);  // after Name
      int refused = -1;
      if (ApplyFieldDefinitions(st, e, &refused) == 0) {
        ++refusals;
        EXPECT_EQ(refused, longCard);
        EXPECT_EQ(st.fieldCount, 2);
        EXPECT_EQ(ReadBytes(st.workingPath), before);
        continue;
      }
      ++applied;
      EXPECT_EQ(st.fieldCount, 3);
      for (const CardIndexEntry& entry : st.index) {
        CardBody body;
        ASSERT_EQ(ReadCardRecord(st, entry, body), 1);
        if (body.text.rfind("Long", 0) == 0) {
          EXPECT_TRUE(body.text == "Long\r\n\r\n" + value + "\r\n") << body.text.size();
        }
      }
    }
  }
  EXPECT_GT(refusals, 0);
  EXPECT_GT(applied, 0);
}

// A card lacking field lines grows when the reorder fills them in: when it would pass the card's
// length, the reorder is refused naming the card and nothing is written; no value is cut.
TEST_F(CardFieldDefinitionsTest, AReorderThatWouldCutACardIsRefusedNamingIt) {
  OpenCardfileState st = Open("Name,City,Phone\r\nAdams,Rome,1\r\nBaker,Oslo,2\r\n");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  body.text = "Adams\r\n" + std::string(4790, 'r');  // no Phone line, no final line break
  ASSERT_EQ(WriteCardRecord(st, st.index[0], body), 1);
  const std::string working = ReadBytes(st.workingPath);
  int refused = -1;
  EXPECT_TRUE(ReorderCardFields(st, {2, 1, 0}, &refused).empty());
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(ReadBytes(st.workingPath), working);
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Name\r\nCity\r\nPhone\r\n");
  // The same card a little shorter takes the new order whole.
  body.text = "Adams\r\n" + std::string(4780, 'r');
  ASSERT_EQ(WriteCardRecord(st, st.index[0], body), 1);
  ASSERT_FALSE(ReorderCardFields(st, {2, 1, 0}, &refused).empty());
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "\r\n" + std::string(4780, 'r') + "\r\nAdams\r\n");
}
