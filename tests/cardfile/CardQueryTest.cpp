/*
 * Builds card queries from typed rows and runs them against card texts. A field name, an operator
 * token and a value go through MakeQueryCondition into a QueryCondition; up to four of these sit
 * in the rows of a CardQuery, and CardMatchesQuery answers 1 or 0 for a card whose text holds one
 * line per field. The helpers fix the field list and the card layout, so the tables in the tests
 * only vary what matters to each case. Reading numbers from text and refusing bad rows are checked
 * apart from the matching.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "cardfile/CardQuery.h"
#include "cardfile/CardServices.h"
#include "platform/sys/ResourceIds.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// Each name ends in CR LF. The 3 passed beside this list is its number of names, and Card() writes
// its lines in the same order, so the three have to change together.
const char* kNames = "Name\r\nCompany\r\nAmount\r\n";

// A refused row is reported with its three inputs but does not stop the test; the caller then goes
// on with the condition as the call left it.
QueryCondition Condition(const char* field, const char* token, const char* value) {
  QueryCondition c{};
  EXPECT_EQ(MakeQueryCondition(kNames, 3, field, token, value, c), 1) << field << " " << token << " " << value;
  return c;
}

// With row 0 alone in use and the second group off, the result depends on nothing but the given
// condition.
CardQuery OneCondition(const QueryCondition& c) {
  CardQuery q;
  q.conditions[0] = c;
  q.used[0] = true;
  q.secondGroupOff = true;
  return q;
}

// The first field is fixed to "Someone", which is what lets the "(All fields)" rows find "someone"
// while the company is just "x".
std::string Card(const char* company, const char* amount) {
  return std::string("Someone\r\n") + company + "\r\n" + amount + "\r\n";
}

}  // namespace

class CardQueryTest : public CardTest {};

// Equality of numbers has a small tolerance: 10.004 equals 10 and 10.02 does not. "<=" and ">="
// share that tolerance while "<" and ">" compare exactly, so 10.005 passes both "<= 10" and ">
// 10". "<>" means between and "><" outside, with bounds in either order: "5 1" spans 1 to 5.
// Numeric bounds belong to the range, but the text "b" is not between "b" and "b".
TEST_F(CardQueryTest, ConditionsOfOneFieldMatchAsTheTableSays) {
  struct Case {
    const char* field;
    const char* token;
    const char* value;
    const char* company;
    const char* amount;
    bool want;
  } cases[] = {
      {"Company", "=", "acme", "Acme Corp", "", true},
      {"Company", "!=", "acme", "Acme Corp", "", false},
      {"Amount", "=", "10", "", "10", true},
      {"Amount", "=", "10", "", "10.00", true},
      {"Amount", "=", "10", "", "$10", true},
      {"Amount", "=", "10", "", "10.004", true},
      {"Amount", "!=", "10", "", "10", false},
      {"Amount", "!=", "10", "", "10.004", false},  // the exact negation of "="
      {"Amount", "!=", "10", "", "10.02", true},
      {"Amount", "<", "100", "", "", true},         // an empty text reads as 0
      {"Amount", "<", "100", "", "1,000", false},
      {"Amount", "<=", "10", "", "10.005", true},
      {"Amount", ">", "10", "", "10.005", true},
      {"Amount", ">=", "10", "", "9.995", true},
      {"Amount", ">", "10", "", "9.995", false},
      {"Company", "=", "", "", "", true},           // the blank marker: an empty field
      {"Company", "=", "", "x", "", false},
      {"Company", "!=", "", "x", "", true},
      {"Company", "<>", "b d", "Beta", "", true},
      {"Company", "<>", "b d", "Echo", "", false},
      {"Company", "<>", "d,b", "Beta", "", true},
      {"Company", "<>", "d;b", "Echo", "", false},
      {"Company", "<>", "b b", "b", "", false},
      {"Company", "><", "b b", "b", "", true},
      {"Company", "><", "b d", "Echo", "", true},
      {"Amount", "<>", "5 1", "", "1", true},
      {"Amount", "<>", "5 1", "", "3", true},
      {"Amount", "<>", "5 1", "", "5", true},
      {"Amount", "<>", "5 1", "", "5.5", false},
      {"Amount", "><", "5 1", "", "7", true},
      {"(All fields)", "=", "acme", "Acme Corp", "", true},
      {"(All fields)", "=", "someone", "x", "", true},
      {"(All fields)", "!=", "someone", "x", "", false},
  };
  for (const auto& c : cases) {
    const CardQuery q = OneCondition(Condition(c.field, c.token, c.value));
    EXPECT_EQ(CardMatchesQuery(q, Card(c.company, c.amount)), c.want ? 1 : 0)
        << c.field << " " << c.token << " '" << c.value << "' on '" << c.company << "' / '" << c.amount << "'";
  }
}

TEST_F(CardQueryTest, NumbersAreReadWithAPointWhateverTheLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string the pointer refers to, so the name is copied
  // before the locale changes.
  const std::string saved = old ? old : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  EXPECT_DOUBLE_EQ(ReadQueryNumber("$1,234.5"), 1234.5);
  // Reading stops at the second point, and commas and the dollar sign are skipped, so no input
  // here is an error; text without digits gives 0.
  EXPECT_DOUBLE_EQ(ReadQueryNumber("1.2.3"), 1.2);
  EXPECT_DOUBLE_EQ(ReadQueryNumber(""), 0.0);
  EXPECT_DOUBLE_EQ(ReadQueryNumber("."), 0.0);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_TRUE(IsNumericQueryText(""));
  EXPECT_TRUE(IsNumericQueryText("$ 1,000.00"));
  // A minus sign does not count as part of a number.
  EXPECT_FALSE(IsNumericQueryText("-5"));
  EXPECT_FALSE(IsNumericQueryText("(BLANK)"));
}

// Rows 1 and 2 are alternatives, rows 3 and 4 are alternatives, and both groups must hold unless
// the second is off. For Acme with an empty amount, row 3 fails because empty reads as 0, row 4
// holds as the blank test, and the card matches.
TEST_F(CardQueryTest, GroupsCombineOneOfTheFirstAndOneOfTheSecond) {
  CardQuery q;
  q.conditions[0] = Condition("Company", "=", "acme");
  q.conditions[1] = Condition("Company", "=", "zeta");
  q.conditions[2] = Condition("Amount", ">", "100");
  q.conditions[3] = Condition("Amount", "=", "");
  struct Case {
    bool used1, used2, used3, secondOff;
    const char* company;
    const char* amount;
    bool want;
  } cases[] = {
      {true, false, false, true, "Zeta", "5", true},    // rows 1 and 2, no second group
      {false, false, false, true, "Zeta", "5", false},  // row 2 not in use
      {false, true, false, false, "Acme", "5", false},  // rows 1 and 3: both needed
      {false, true, false, false, "Acme", "500", true},
      {false, true, true, false, "Acme", "", true},     // row 4 rescues row 3
      {false, false, true, false, "Acme", "", false},   // a second group without row 3 never holds
  };
  for (const auto& c : cases) {
    // Row 1 stays in use throughout; the case's three flags fill indexes 1 to 3.
    q.used = {true, c.used1, c.used2, c.used3};
    q.secondGroupOff = c.secondOff;
    EXPECT_EQ(CardMatchesQuery(q, Card(c.company, c.amount)), c.want ? 1 : 0)
        << c.used1 << c.used2 << c.used3 << c.secondOff << " " << c.company << " " << c.amount;
  }
}

TEST_F(CardQueryTest, RowsThatCannotMakeAConditionFail) {
  struct Case {
    const char* field;
    const char* token;
    const char* value;
    unsigned message;
  } cases[] = {
      {"Missing", "=", "x", 480},        // not a field of the cardfile
      {"Company", "~", "x", 452},        // unknown operator
      {"(All fields)", "<", "x", 0},     // all fields take "=" and "!=" only
      {"(All fields)", "=", "", 0},      // no blank marker on all fields
      {"Amount", "<", "", 0},            // an empty value only with "=" and "!="
      {"Amount", "<>", "5", 0},          // a range needs two bounds
      {"Amount", "<>", "5 ", 0},
      {"", "=", "x", 0},
  };
  for (const auto& c : cases) {
    // Several rows expect message 0, so a message left by the row before has to be cleared first.
    ClearLastMessage();
    QueryCondition q{};
    EXPECT_EQ(MakeQueryCondition(kNames, 3, c.field, c.token, c.value, q), 0) << c.field << c.token << c.value;
    EXPECT_EQ(LastMessage(), c.message) << c.field << c.token << c.value;
  }
  QueryCondition q{};
  // The field is found without regard to case and stored in capitals, and its index counts from 0,
  // so Company is 1.
  ASSERT_EQ(MakeQueryCondition(kNames, 3, "company", "=", "   acme", q), 1);
  EXPECT_STREQ(q.fieldName, "COMPANY");
  EXPECT_STREQ(q.value, "acme") << "the value as typed, without its leading blanks";
  EXPECT_EQ(int{q.fieldIndex}, 1);
  EXPECT_EQ(int{q.code}, kQueryEqual);
  EXPECT_EQ(QueryTokenOfCode(kQueryNotEqual), "!=");
  EXPECT_EQ(QueryCodeOfToken("!="), kQueryNotEqual);
}
