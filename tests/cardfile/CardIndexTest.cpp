/*
 * Checks the index lines that cards are filed under and the text helpers beneath them, from
 * cutting on whole characters to sorting, searching and inserting. The tests work on strings and
 * entry vectors in memory. CR LF separated strings serve both as lists of field names and as card
 * texts, and line n of one belongs to line n of the other. Searches and inserts need an index
 * already sorted in the direction passed to them, so the tests sort it or build it in order first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "cardfile/CardIndex.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardText.h"
#include "frame/shared/TextEdition.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;

namespace {
CardIndexEntry Entry(const std::string& line, std::int32_t stamp = 0) {
  CardIndexEntry e{};
  SetIndexLine(e, line);
  e.stamp = stamp;
  return e;
}
}  // namespace

// The arguments are not interchangeable: only the first text may end early. "Ab" matches "abc"
// because it runs out first, while "abc" against "ab" does not match. The number bounds the
// comparison, and "HVCRD3" and "hvcrd2" still differ within 6.
TEST(CardText, CompareTextNoCaseTreatsAPrefixAsEqual) {
  EXPECT_EQ(CompareTextNoCase("Ab", "abc", 10), 0);
  EXPECT_NE(CompareTextNoCase("abc", "ab", 10), 0);
  EXPECT_EQ(CompareTextNoCase("HVCRD3", "hvcrd3xyz", 6), 0);
  EXPECT_NE(CompareTextNoCase("HVCRD3", "hvcrd2", 6), 0);
  EXPECT_EQ(CompareTextNoCase("Ärger", "ärger", 10), 0);
  EXPECT_EQ(CompareFixed("abc", "abd", 0), 0);
  EXPECT_LT(CompareFixed("abc", "abd", 3), 0);
}

// Budget and result are bytes, not characters. The six-byte text with a budget of 5 gives 4,
// because its last letter would lose its trail byte. An incomplete character at the end is dropped
// even when the budget has room for it.
TEST(CardText, FitCharactersKeepsWholeCharactersWithinTheBudget) {
  struct Case {
    std::string text;
    std::size_t budget, fits;
  } cases[] = {
      {"plain", 10, 5},
      {"plain", 3, 3},
      {"gr\xC3\xBC\xC3\x9F", 10, 6},    // whole two-byte characters
      {"gr\xC3\xBC\xC3\x9F", 5, 4},     // the budget ends inside one
      {"end\xC3", 10, 3},                 // a lead byte without its trail byte at the end
      {"end\xE2\x82", 10, 3},             // a three-byte character cut after two
      {"end\xF0\x9F\x98", 10, 3},         // a four-byte character cut after three
      {"\xE2\x82", 10, 0},
      {"end\xE2\xC3", 10, 4},             // a stray lead byte, then a cut character
      {"ab\x82\x82", 10, 4},              // stray trail bytes stay
      {"ab\xE2\x82\xAC", 10, 5},          // a whole euro sign last
      {std::string("a\0b\xC3", 4), 10, 3},  // a NUL inside counts as one character
  };
  for (const Case& c : cases) EXPECT_EQ(FitCharacters(c.text, c.budget), c.fits) << c.text << " in " << c.budget;
}

TEST(CardText, CountLinesCutAtColonAndPathPieces) {
  EXPECT_EQ(CountTextLines("a\r\nb\r\n\r\n"), 3);
  EXPECT_EQ(std::string(CutAtColon(std::string_view("City:Berlin"))), "City");
  EXPECT_EQ(PathWithoutExtension("/d/x.y/cards.hcf"), "/d/x.y/cards");
  EXPECT_EQ(PathWithoutExtension("/d/x.y/cards"), "/d/x.y/cards");
  EXPECT_EQ(ExtensionOfPath("/d/cards.HCF"), ".HCF");
  EXPECT_EQ(ExtensionOfPath("/d/.hidden"), "");
  EXPECT_EQ(FileNameOfPath("/d/cards.hcf", false), "cards");
  EXPECT_EQ(DirectoryOfPath("/d/cards.hcf"), "/d/");
  EXPECT_EQ(DirectoryOfPath(""), "./");
}

TEST(CardIndex, FieldLookupIgnoresCaseAndTheDefaultAfterTheColon) {
  const std::string names = "Name\r\nPhone:555\r\nCity\r\n";
  EXPECT_EQ(FindFieldIndex(names, "PHONE", 3), 1);
  EXPECT_EQ(FindFieldIndex(names, "city", 3), 2);
  EXPECT_EQ(FindFieldIndex(names, "City", 2), -1);  // only field-count lines are looked at
  EXPECT_EQ(FindFieldIndex(names, "Email", 3), -1);
  std::string_view value;
  ASSERT_TRUE(FindFieldValue(names, "Ann\r\n123\r\nRome\r\n", "city", 3, value));
  EXPECT_EQ(value, "Rome");
}

TEST(CardIndex, IndexDefinitionsAreBuiltAndParsed) {
  EXPECT_EQ(BuildIndexDefinition("Last\r\nFirst\r\nCity\r\nPhone\r\n"), "Last, First, City");
  EXPECT_EQ(BuildIndexDefinition("Last\r\n"), "Last, ");
  const std::string longNames = std::string(60, 'a') + "\r\n" + std::string(60, 'b') + "\r\n" + std::string(60, 'c') + "\r\n";
  std::string def = BuildIndexDefinition(longNames);
  // Three names of 60 bytes and two separators would need 184 bytes, so the definition has to be
  // cut, and the cut must not leave a comma at its end.
  EXPECT_LE(def.size(), 127u);
  EXPECT_NE(def.back(), ',');
  // The result follows the order of the definition, not of the fields: City is field 2, Last is
  // field 0, and the unused third place holds -1.
  auto n = ParseIndexDefinition("Last\r\nFirst\r\nCity\r\n", "City,  last", 3);
  EXPECT_EQ(n[0], 2);
  EXPECT_EQ(n[1], 0);
  EXPECT_EQ(n[2], -1);
}

TEST(CardIndex, IndexLinesJoinFilledFieldsAndCutOnCharacters) {
  // The same numbers are passed as first choice and as fallback below, so an empty field has
  // nothing to replace it and is skipped together with its separator.
  FieldNumbers two{0, 1, -1};
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"Smith\r\nAnn\r\n", "Smith, Ann"},
      {"Smith\r\n\r\n", "Smith"},
      {"\r\nAnn\r\n", "Ann"},
      {"\r\n\r\n", ""},
      {std::string(50, 'x') + "\r\nAnn\r\n", std::string(47, 'x')},
      // 23 two-byte letters fill 46 bytes; the 24th does not fit in 47 and is left out whole.
      {[] { std::string s; for (int i = 0; i < 30; ++i) s += "\xC3\xA9"; return s; }() + "\r\n\r\n",
       [] { std::string s; for (int i = 0; i < 23; ++i) s += "\xC3\xA9"; return s; }()},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildIndexLine(c.text, two, two), c.want) << c.text;
  CardIndexEntry e{};
  EXPECT_TRUE(RebuildIndexLine(e, "Smith\r\nAnn\r\n", two, two));
  // False here means that the line changed in case only. The entry is rewritten all the same, so a
  // false result does not mean an untouched line.
  EXPECT_FALSE(RebuildIndexLine(e, "SMITH\r\nann\r\n", two, two));
  EXPECT_STREQ(e.line, "SMITH, ann");
}

TEST(CardIndex, FindCardByNameFindsEveryLineInBothDirections) {
  for (std::uint8_t dir : {kSortAscending, kSortDescending}) {
    std::vector<CardIndexEntry> index;
    // The numbers run from 1000 to 2393 in steps of 7, so "Card 1001" falls in a gap between two
    // cards and the search has to miss inside the range.
    for (int i = 0; i < 200; ++i) index.push_back(Entry("Card " + std::to_string(1000 + i * 7)));
    SortCardIndex(index, dir);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(FindCardByName(index, IndexLineOf(index[i]), dir), i);
    EXPECT_EQ(FindCardByName(index, "card 1000", dir), FindCardByName(index, "Card 1000", dir));
    EXPECT_EQ(FindCardByName(index, "Card 1001", dir), -1);
  }
}

// The result is the last card that does not sort after the line, so a new card belongs one place
// behind it: "cc" gives 1, the place of "c".
TEST(CardIndex, InsertPositionOfALineBeforeEveryCardIsMinusOne) {
  std::vector<CardIndexEntry> index = {Entry("b"), Entry("c"), Entry("d")};
  EXPECT_EQ(FindIndexInsertPosition(index, "a", kSortAscending), -1);
  EXPECT_EQ(FindIndexInsertPosition(index, "c", kSortAscending), 1);
  EXPECT_EQ(FindIndexInsertPosition(index, "cc", kSortAscending), 1);
  EXPECT_EQ(FindIndexInsertPosition(index, "z", kSortAscending), 2);
}

// Many new cards at once take the places that inserting each in turn gives: names of accented,
// wide, ignored and supplementary characters, of every length, ties among them, both directions,
// into an empty index and among cards already filed.
TEST(CardIndex, ManyNewCardsTakeThePlacesThatInsertingEachInTurnGives) {
  const char* pieces[] = {"a", "A", "b", "z", "\xC3\x85", "\xC3\xA5", "-", "'", " ", ",", "1", "9", "0",
                          "\xC3\x9F", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC5\x81", "l", "\xEF\xBD\x81", "\xE2\x80\x99"};
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    const std::uint8_t direction = round % 2 ? kSortDescending : kSortAscending;
    auto name = [&] {
      std::string s;
      // Every third round draws from the first six pieces only, which makes ties frequent. A name
      // has 0 to 17 pieces, so empty names can occur too.
      for (int i = static_cast<int>(rng() % 18); i > 0; --i) s += pieces[rng() % (round % 3 == 0 ? 6 : std::size(pieces))];
      return s;
    };
    std::vector<CardIndexEntry> index, added;
    for (int i = round % 4 == 0 ? 0 : static_cast<int>(rng() % 30); i > 0; --i) {
      // Cards already filed have stamps above 1000 and new ones 1 to 200, so a stamp names one
      // card within a round.
      const CardIndexEntry e = Entry(name(), 1000 + i);
      index.insert(index.begin() + SortedInsertPosition(index, IndexLineOf(e), direction), e);
    }
    for (int i = 1 + static_cast<int>(rng() % 200); i > 0; --i) added.push_back(Entry(name(), i));
    std::vector<CardIndexEntry> expected = index;
    int expectedLast = -1;
    for (const CardIndexEntry& e : added) {
      expectedLast = SortedInsertPosition(expected, IndexLineOf(e), direction);
      expected.insert(expected.begin() + expectedLast, e);
    }
    ASSERT_EQ(InsertEntriesSorted(index, std::move(added), direction), expectedLast) << round;
    ASSERT_EQ(index.size(), expected.size());
    // Stamps are compared instead of lines, since equal lines would hide two ties in the wrong
    // order.
    for (std::size_t i = 0; i < index.size(); ++i) ASSERT_EQ(index[i].stamp, expected[i].stamp) << round << " " << i;
  }
}

TEST(CardSort, ThirtyThousandReversedCardsSortWithStableTies) {
  std::vector<CardIndexEntry> index;
  // Reversed input, each name three times; the stamp numbers the cards in input order.
  for (int i = 0; i < 30000; ++i) index.push_back(Entry("Name " + std::to_string(100000 - i / 3), i));
  index[5].line[0] = '\0';  // an empty line sorts first
  SortCardIndex(index, kSortAscending);
  EXPECT_STREQ(index[0].line, "");
  for (std::size_t i = 2; i < index.size(); ++i) {
    int c = CompareCardNames(IndexLineOf(index[i - 1]), IndexLineOf(index[i]), kSortAscending);
    ASSERT_LE(c, 0) << i;
    if (c == 0) {
      ASSERT_LT(index[i - 1].stamp, index[i].stamp) << "ties keep their order at " << i;
    }
  }
  SortCardIndex(index, kSortDescending);
  EXPECT_STREQ(index.back().line, "");
  // The order is still asked for in the ascending sense, so neighbours must give 0 or more. The
  // loop stops before the empty line, which is now last.
  for (std::size_t i = 1; i + 1 < index.size(); ++i)
    ASSERT_GE(CompareCardNames(IndexLineOf(index[i - 1]), IndexLineOf(index[i]), kSortAscending), 0);
}

TEST(CardSort, FieldChangesMapAndApply) {
  std::vector<FieldChangeEntry> log(2);
  log[0] = {0, 1, "B"};  // delete field 1 of A B C D
  log[1] = {0, 1, "C"};  // then field 1 of A C D
  auto map = FieldChangePositionMap(log, 4);
  // A deleted field maps to -1. A stays at 0, and D moves from 3 to 1 after both deletions.
  EXPECT_EQ(map, (std::vector<int>{0, -1, -1, 1}));  // C was field 1 at the second change
  std::vector<FieldChangeEntry> insert = {{1, 1, "X"}};
  EXPECT_EQ(FieldChangePositionMap(insert, 3), (std::vector<int>{0, 2, 3}));
  auto numbers = FieldNumberMap(insert, 3);
  EXPECT_EQ(numbers[1], (2u << 16) | 1u);
  std::string text = "a\r\nb\r\nc\r\n";
  ApplyFieldChange(insert[0], text);
  EXPECT_EQ(text, "a\r\n\r\nb\r\nc\r\n");
  ApplyFieldChange(log[0], text);
  EXPECT_EQ(text, "a\r\nb\r\nc\r\n");
  // At 4795 bytes there is no room for another CR LF, and the insert leaves the size as it is.
  std::string full(4795, 'x');
  ApplyFieldChange(insert[0], full);
  EXPECT_EQ(full.size(), 4795u);
}

TEST(CardIndex, AnEmptyReadingFieldTakesItsBaseFieldInTheJapaneseEdition) {
  const std::string names = "Name\r\nName Yomi\r\nCity\r\n";
  SetJapaneseEdition(TRUE);
  EXPECT_EQ(FindPhoneticBaseField("Name Yomi", names, 3), 0);
  EXPECT_EQ(FindPhoneticBaseField("Yomi", names, 3), -1);
  std::string companion;
  EXPECT_EQ(FindPhoneticCompanionField(companion, "Name", names, 3), 1);
  EXPECT_EQ(companion, "Name Yomi");
  // Without a companion the result is 0 and the name asked for is handed back. The 0 is not the
  // number of City, which is field 2.
  EXPECT_EQ(FindPhoneticCompanionField(companion, "City", names, 3), 0);
  EXPECT_EQ(companion, "City");
  // The last argument chooses the list: false gives the reading field 1, true its base field 0.
  // BuildIndexLine takes the fallback where the primary field is empty, which gives Tanaka below.
  FieldNumbers primary = ParseIndexDefinition(names, "Name Yomi", 3, false);
  FieldNumbers fallback = ParseIndexDefinition(names, "Name Yomi", 3, true);
  EXPECT_EQ(primary[0], 1);
  EXPECT_EQ(fallback[0], 0);
  EXPECT_EQ(BuildIndexLine("Tanaka\r\n\r\nKyoto\r\n", primary, fallback), "Tanaka");
  EXPECT_EQ(BuildIndexLine("Tanaka\r\ntanaka\r\nKyoto\r\n", primary, fallback), "tanaka");
  // The setting outlives the test, so it has to be put back for the tests that follow.
  SetJapaneseEdition(FALSE);
  EXPECT_EQ(ParseIndexDefinition(names, "Name Yomi", 3, true)[0], 1);
}

TEST(CardState, AFindThatBeginsKeepsThePreviousSearchText) {
  OpenCardfileState st;
  InitCardFileState(st);
  st.searchText = "Smith";
  // The result is true when a find begins. Going from 1 to 2 continues the same find, so Jones
  // does not replace Smith; once 0 has ended it, 2 begins a new one.
  EXPECT_TRUE(SetFindState(st, 1, 7));
  EXPECT_EQ(st.previousSearchText, "Smith");
  EXPECT_EQ(st.findValue, 7);
  st.searchText = "Jones";
  EXPECT_FALSE(SetFindState(st, 2, 8));
  EXPECT_EQ(st.previousSearchText, "Smith");
  EXPECT_FALSE(SetFindState(st, 0, 0));
  EXPECT_TRUE(SetFindState(st, 2, 0));
}
