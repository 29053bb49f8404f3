/*
 * Checks finding cards by typed text, the list of hits, two scroll calculations and the table of
 * available commands. The prefix search needs a sorted index and the direction it was sorted in.
 * LookupHitList stores positions in the index, not cards, so inserts and removals have to be
 * reported to it or its hits point at other cards. The command gate stands apart: it takes a set
 * of facts and a command number and uses no index.
 */
#include <gtest/gtest.h>

#include <random>

#include "cardfile/CardCommandGate.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLookup.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardText.h"

using namespace card;

namespace {
// The lines are sorted before use, so positions in the tests refer to sorted order and not to the
// order given here.
std::vector<CardIndexEntry> Index(const std::vector<std::string>& lines, std::uint8_t direction = kSortAscending) {
  std::vector<CardIndexEntry> index;
  for (const auto& l : lines) {
    CardIndexEntry e{};
    SetIndexLine(e, l);
    index.push_back(e);
  }
  SortCardIndex(index, direction);
  return index;
}

// The first card whose line begins with the text, by walking the index.
int WalkForPrefix(const std::vector<CardIndexEntry>& index, const std::string& text) {
  for (std::size_t i = 0; i < index.size(); ++i) {
    std::string line = index[i].line;
    if (line.size() >= text.size() && CompareNoCase(line.substr(0, text.size()), text) == 0) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

TEST(CardfileLookup, TypingSmFindsSmith) {
  auto index = Index({"Adams", "Smithers", "Smith", "Brown"});
  // Both Smith and Smithers match; the first in index order wins, which is Smith ascending and
  // Smithers descending.
  EXPECT_EQ(std::string(index[FindCardByPrefix(index, "sm", kSortAscending)].line), "Smith");
  EXPECT_EQ(FindCardByPrefix(index, "smithx", kSortAscending), -1);
  EXPECT_EQ(FindCardByPrefix(index, "Zed", kSortAscending), -1);
  EXPECT_EQ(FindCardByPrefix(index, "a", kSortAscending), 0);
  auto down = Index({"Adams", "Smithers", "Smith", "Brown"}, kSortDescending);
  EXPECT_EQ(std::string(down[FindCardByPrefix(down, "SM", kSortDescending)].line), "Smithers");
}

// The binary search agrees with a walk through the index for every prefix of every line.
TEST(CardfileLookup, ThePrefixSearchAgreesWithAWalk) {
  std::mt19937 rng(7);
  std::vector<std::string> lines;
  const std::string letters = "abcAB \xc3\xa4";
  // Lines of 1 to 5 characters drawn from six make many shared prefixes and ties, where a binary
  // search could stop at a match that is not the first.
  for (int i = 0; i < 300; ++i) {
    std::string s;
    for (int k = 0, n = 1 + static_cast<int>(rng() % 5); k < n; ++k) s += letters[rng() % 6];
    lines.push_back(s);
  }
  for (auto direction : {kSortAscending, kSortDescending}) {
    auto index = Index(lines, direction);
    for (const auto& l : lines)
      for (std::size_t n = 1; n <= l.size(); ++n) {
        const std::string text = l.substr(0, n);
        EXPECT_EQ(FindCardByPrefix(index, text, direction), WalkForPrefix(index, text)) << text;
      }
  }
}

TEST(CardfileLookup, EnterListsTheFirst20Of25) {
  std::vector<std::string> lines;
  for (int i = 0; i < 25; ++i) lines.push_back("Card " + std::to_string(100 + i) + " oak");
  lines.push_back("Elm");
  auto index = Index(lines);
  LookupHitList list;
  // Collect finds the text at the end of the line too and ignores case. 25 cards match, and the
  // list ends after 20 in index order.
  list.Collect(index, "OAK");
  ASSERT_EQ(list.hits.size(), 20u);
  EXPECT_EQ(list.hits.front(), 0);
  EXPECT_EQ(list.hits.back(), 19);
}

TEST(CardfileLookup, HitsFollowInsertsAndRemovals) {
  LookupHitList list;
  list.hits = {1, 4, 6, 9};
  // Drop returns the hit's place in the list, 2, and lowers the later positions, so 9 becomes 8.
  // When card 0 goes, which is no hit, the result is -1 but the positions still move down.
  EXPECT_EQ(list.Drop(6), 2);
  EXPECT_EQ(list.hits, (std::vector<int>{1, 4, 8}));
  EXPECT_EQ(list.Drop(0), -1);
  EXPECT_EQ(list.hits, (std::vector<int>{0, 3, 7}));
  // Makes room for a card at 3: hits from that position on move up by one.
  list.Shift(3);
  EXPECT_EQ(list.hits, (std::vector<int>{0, 4, 8}));

  auto index = Index({"Adams", "Baker", "Clark"});
  list.hits = {5, 6, 7, 8};
  // The old positions are stale, so the hits are found again by their lines. The result lists
  // places in the old hit list, and the surviving hits keep their list order: Clark at 2 before
  // Adams at 0.
  auto removed = list.Refind(index, {"Clark", "Gone", "Also gone", "Adams"}, kSortAscending);
  EXPECT_EQ(removed, (std::vector<int>{1, 2})) << "two consecutive lost entries are both removed";
  EXPECT_EQ(list.hits, (std::vector<int>{2, 0}));
}

TEST(CardfileLookup, TheFirstVisibleRowMovesOnlyToShowTheCard) {
  EXPECT_EQ(FirstVisibleRowFor(12, 10, 5, 100), 10);
  // Row 20 becomes the last of five visible rows, so the first is 20 - 5 + 1 = 16.
  EXPECT_EQ(FirstVisibleRowFor(20, 10, 5, 100), 16);
  EXPECT_EQ(FirstVisibleRowFor(3, 10, 5, 100), 3);
}

TEST(CardfileLookup, ASelectionIsLookedUpByItsFirst24Bytes) {
  EXPECT_EQ(LookupTextOfSelection(std::string(30, 'a')).size(), 24u);
  // 25 bytes pass whole while 30 are cut to 24, so a result can be one byte longer than the cut.
  EXPECT_EQ(LookupTextOfSelection(std::string(25, 'a')).size(), 25u);
  // A two-byte character over byte 24 is left out whole.
  std::string mixed = std::string(23, 'a') + "\xc3\xa4" + "bcd";
  EXPECT_EQ(LookupTextOfSelection(mixed), std::string(23, 'a'));
}

// Every row of the availability table, with the facts that open and close it.
TEST(CardfileCommandGate, CommandsFollowTheAvailabilityTable) {
  CardCommandState none;
  CardCommandState all;
  all.hasName = all.hasFieldNames = all.hasCards = all.modified = all.clipboardText = all.selection = all.printer =
      all.findActive = true;
  struct Row {
    std::vector<unsigned> ids;
    bool CardCommandState::*needed;  // one fact that alone closes the row (null: always open)
  };
  // A command that needs two facts stands in two rows, as 107 does with printer and hasCards. Each
  // row clears one fact with the others set, which shows that this fact alone closes the command.
  const Row rows[] = {
      {{107, 108, 109, 110}, &CardCommandState::printer},
      {{107, 108, 109, 110}, &CardCommandState::hasCards},
      {{201, 202}, &CardCommandState::selection},
      {{203, 209, 404, 405, 406, 407, 501, 503, 505, 506, 508, 205, 206}, &CardCommandState::hasCards},
      {{204, 409}, &CardCommandState::clipboardText},
      {{403, 408, 410, 502}, &CardCommandState::hasFieldNames},
      {{504, 509}, &CardCommandState::findActive},
      {{504, 509}, &CardCommandState::hasCards},
  };
  for (const Row& row : rows)
    for (unsigned id : row.ids) {
      EXPECT_TRUE(CardCommandAllowedIn(all, id)) << id;
      CardCommandState without = all;
      without.*row.needed = false;
      EXPECT_FALSE(CardCommandAllowedIn(without, id)) << id;
    }
  for (unsigned id : {207u, 208u}) EXPECT_FALSE(CardCommandAllowedIn(all, id));
  for (unsigned id : {106u, 111u, 411u, 500u, 507u, 302u}) {
    EXPECT_TRUE(CardCommandAllowedIn(none, id));
    EXPECT_FALSE(IsCardCommandGated(id)) << id;
  }
  for (const Row& row : rows)
    for (unsigned id : row.ids) EXPECT_TRUE(IsCardCommandGated(id)) << id;
  for (unsigned id : {104u, 105u, 207u, 208u}) EXPECT_TRUE(IsCardCommandGated(id)) << id;
  // Save: only once changed or named; 408 needs cards or a name besides field names.
  CardCommandState untitled;
  EXPECT_FALSE(CardCommandAllowedIn(untitled, 104));
  untitled.modified = true;
  EXPECT_TRUE(CardCommandAllowedIn(untitled, 105));
  CardCommandState named;
  named.hasName = true;
  named.hasFieldNames = true;
  EXPECT_TRUE(CardCommandAllowedIn(named, 104));
  EXPECT_TRUE(CardCommandAllowedIn(named, 408));
  named.hasName = false;
  EXPECT_FALSE(CardCommandAllowedIn(named, 408));
}

TEST(CardfileLookup, TheFirstRowShowingACardKeepsTheListWhenItShows) {
  // The page at 3 with 10 rows shows cards 3 to 12. Card 13 gives 12, one less than itself. Card
  // 95 would give 94, but the first row is held to 100 - 10 = 90 so that no rows stay empty.
  struct Case {
    int card, first, rows, count, expected;
  } cases[] = {
      {5, 3, 10, 100, 3},    // on the page: the list stays
      {12, 3, 10, 100, 3},   // the last row of the page
      {13, 3, 10, 100, 12},  // below: the card becomes the second row
      {1, 3, 10, 100, 0},    // above: never below 0
      {95, 3, 10, 100, 90},  // near the end: the list ends with the last card
      {99, 0, 10, 100, 90},
      {2, 4, 10, 5, 0},      // fewer cards than rows
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstRowShowingCard(c.card, c.first, c.rows, c.count), c.expected) << c.card << " from " << c.first;
}
