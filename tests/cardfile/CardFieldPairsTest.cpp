/*
 * Checks how pairs of field names are remembered, applied to two lists of field names, saved and
 * parsed, and how an index loses the duplicates that an append brought in. The first test works on
 * vectors in memory and hands one remembered list from step to step, so its checks depend on their
 * order. The second saves to a file in the test's own folder and then parses thousands of damaged
 * copies of it. The last compares whole index lists as strings.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "cardfile/CardFieldPairs.h"
#include "cardfile/CardfileState.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// The entry starts zeroed and the copy stops one byte short of the array, so a long line is cut
// and still ends in a NUL.
CardIndexEntry Entry(const char* line, bool appended) {
  CardIndexEntry e{};
  std::strncpy(e.line, line, sizeof e.line - 1);
  e.flags = appended ? kEntryAppended : 0;
  return e;
}

// An appended entry is shown with a plus sign after its line, so a failed comparison tells which
// of two equal names was left.
std::vector<std::string> Lines(const std::vector<CardIndexEntry>& index) {
  std::vector<std::string> out;
  for (const auto& e : index) out.push_back(std::string(e.line) + (e.flags & kEntryAppended ? "+" : ""));
  return out;
}

}  // namespace

class CardFieldPairsTest : public CardTest {};

TEST_F(CardFieldPairsTest, RememberedPairsApplyWhicheverSideTheNamesStoodOn) {
  std::vector<FieldPair> remembered;
  EXPECT_TRUE(RememberFieldPairs(remembered, {{"Phone", "Tel"}, {"Same", "same"}}));
  EXPECT_EQ(remembered.size(), 1u);  // a pair of one name is not kept
  // A remembered pair naming Tel on either side takes the new partner on its other side.
  EXPECT_TRUE(RememberFieldPairs(remembered, {{"Tel", "Telephone"}}));
  // Tel stays second, where it already stood, and Telephone takes the place of Phone, so the list
  // does not grow.
  ASSERT_EQ(remembered.size(), 1u);
  EXPECT_EQ(remembered[0].first, "Telephone");
  EXPECT_EQ(remembered[0].second, "Tel");
  // The same pair with its sides swapped and in other case changes nothing, which the result false
  // reports.
  EXPECT_FALSE(RememberFieldPairs(remembered, {{"tel", "TELEPHONE"}}));

  std::vector<int> map;
  // The map has an entry for each field of the second list, holding the index of its partner in
  // the first list or -1. Telephone, field 1 of three, gets field 1, Tel. Name stays at -1
  // although both lists have it, because equal names are not this function's concern.
  ApplyRememberedPairs(remembered, "Name\r\nTel:x\r\n", 2, "Name\r\nTelephone\r\nCity\r\n", 3, map);
  EXPECT_EQ(map, (std::vector<int>{-1, 1, -1}));
  // An entry that is already matched is kept and the -1 is filled, here with the two names on the
  // opposite sides.
  map = {0, -1};
  ApplyRememberedPairs(remembered, "Name\r\nTelephone\r\n", 2, "Name\r\nTel\r\n", 2, map);
  EXPECT_EQ(map, (std::vector<int>{0, 1}));
  // Entry 0 holds 2, so result 2 becomes 0, and entry 2 holds 0, so result 0 becomes 2. The size 4
  // comes from the second argument, and places nobody points to stay -1.
  EXPECT_EQ(InvertFieldMap({2, -1, 0}, 4), (std::vector<int>{2, -1, 0, -1}));

  std::vector<FieldPair> many;
  // 120 pairs without a common name cannot replace one another, so the size of 100 comes from the
  // cap on the list.
  for (int i = 0; i < 120; ++i) many.push_back({"a" + std::to_string(i), "b" + std::to_string(i)});
  remembered.clear();
  RememberFieldPairs(remembered, many);
  EXPECT_EQ(remembered.size(), 100u);
}

TEST_F(CardFieldPairsTest, TheFileRoundTripsIsReplacedWholeAndDamageGivesNoPairs) {
  SetCardDataFolder(dir_ + "/");
  std::vector<FieldPair> pairs = {{"Phone", "Tel"}, {std::string(70, 'x'), "Fax"}};
  ASSERT_TRUE(SaveFieldPairs(pairs));
  std::vector<FieldPair> back;
  ASSERT_TRUE(LoadFieldPairs(back));
  ASSERT_EQ(back.size(), 2u);
  // A name is cut to 63 characters on its way through the file, so the 70 written come back
  // shorter.
  EXPECT_EQ(back[1].first, std::string(63, 'x'));
  const std::string saved = ReadBytes(FieldPairsFilePath());
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
  EXPECT_FALSE(SaveFieldPairs({{"A", "B"}}));
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(ReadBytes(FieldPairsFilePath()), saved);
  // One missing byte is enough to refuse the file. The vector still holds the two pairs loaded
  // above, so this also shows that a refusal empties it.
  EXPECT_FALSE(ParseFieldPairs(saved.substr(0, saved.size() - 1), back));
  EXPECT_TRUE(back.empty());
  std::mt19937 rng(2806);
  int read = 0;
  for (int i = 0; i < 3000; ++i) {
    std::string s = saved;
    // The bound is drawn anew at each check but is at least 1, so a copy gets at least one change.
    // About two in three changes overwrite a byte and the rest cut the string. The check for an
    // empty string keeps the remainder below from dividing by zero.
    for (int k = 0; k < 1 + static_cast<int>(rng() % 4) && !s.empty(); ++k) {
      const std::size_t at = rng() % s.size();
      if (rng() % 3) s[at] = static_cast<char>(rng());
      else s.resize(at);
    }
    if (ParseFieldPairs(s, back)) {
      ++read;
      for (const auto& p : back) {
        EXPECT_FALSE(p.first.empty());
        EXPECT_LE(p.first.size(), 63u);
      }
    } else {
      EXPECT_TRUE(back.empty());
    }
  }
  // Without a copy that still parses, the checks on names and lengths above would not have run.
  EXPECT_GT(read, 0);
}

// Mode 0 keeps everything, mode 1 drops the older card of a matching pair and mode 2 the appended
// one. Lines match without regard to case, as Adams and adams do. Two old cards alike, or two
// appended ones, both stay, because a duplicate needs one from each side.
TEST_F(CardFieldPairsTest, DuplicatesOfAnAppendAreDroppedFromTheChosenSide) {
  const std::vector<CardIndexEntry> index = {Entry("Adams", false), Entry("adams", true), Entry("Baker", false),
                                             Entry("Baker", false), Entry("Clark", true), Entry("Clark", true)};
  struct Case {
    int mode;
    std::vector<std::string> want;
  } cases[] = {
      {0, {"Adams", "adams+", "Baker", "Baker", "Clark+", "Clark+"}},
      {1, {"adams+", "Baker", "Baker", "Clark+", "Clark+"}},
      {2, {"Adams", "Baker", "Baker", "Clark+", "Clark+"}},
  };
  for (const auto& c : cases) {
    // The removal edits the index in place and returns how many entries are left, so each mode
    // starts from a new copy.
    std::vector<CardIndexEntry> copy = index;
    EXPECT_EQ(RemoveAppendedDuplicates(copy, c.mode), static_cast<int>(c.want.size())) << c.mode;
    EXPECT_EQ(Lines(copy), c.want) << c.mode;
  }
}
