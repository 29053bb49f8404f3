// Execute commands, pokes and the filters of watching links, and random texts at the parsers.
#include <gtest/gtest.h>

#include <random>

#include "cardfile/CardServices.h"
#include "exchange/dde/DdeCommands.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/LinkFilter.h"
#include "tests/exchange/dde/DdeTestSupport.h"

namespace {

using ddetest::DdeTest;

// Feeds command, poke and query texts to the card server and checks the parsed parts, the refusals
// and the effects on cards. The first test calls the parser alone; the others run on the fixture,
// whose merge seam records each poke in merges_ and writes no note, so a test can tell a refused
// text from one that reached a card. Single tests put more seams into ServerBook(), which the
// fixture resets before and after each of them.
TEST(ExchangeDdeCommand, CommandsSplitIntoNameAndArguments) {
  const exch::DdeCommand find = exch::ParseDdeCommand("[Find,Smith]");
  EXPECT_EQ(find.code, 5053);
  // The split is made at the comma and the closing bracket stays in the argument.
  EXPECT_EQ(find.argOne, "Smith]");
  const exch::DdeCommand next = exch::ParseDdeCommand("[FindNext,a,b,c]");
  EXPECT_EQ(next.code, 5054);
  // With FindNext the first argument lands in argTwo, where Find fills argOne.
  EXPECT_EQ(next.argTwo, "a");
  const exch::DdeCommand open = exch::ParseDdeCommand("[Open] \"people.hcf\" ");
  EXPECT_EQ(open.code, exch::kCommandOpenCode);
  // The quotes and the blank behind them are taken off the path.
  EXPECT_EQ(open.name, "people.hcf");
  // Code 0 means no command: here the brackets are missing, below the word in them is unknown.
  EXPECT_EQ(exch::ParseDdeCommand("Open people.hcf").code, 0);
  EXPECT_EQ(exch::ParseDdeCommand("[Erase]").code, 0);
}

TEST_F(DdeTest, CommandsWithoutAHandlerAreRefusedAndLeaveTheSearchText) {
  // A known value set beforehand makes any write by the refused commands show up after the loop.
  card::OpenCardfile().searchText = "before";
  for (const char* text : {"[Find,Smith]", "[FindNext,a,b]", "[GoTo,a,b]", "[Search,a,b]"}) {
    const exch::DdeReply r = exch::RunDdeExecute("Cardfile", text);
    EXPECT_FALSE(r.ok) << text;
    EXPECT_EQ(r.refusal, exch::kMsgCommandNotServed) << text;
  }
  EXPECT_EQ(card::OpenCardfile().searchText, "before");
}

TEST_F(DdeTest, ExecuteRefusesLongUncleanTextsAndUncheckedPaths) {
  // The file has to exist, so that "../data/other.hcf" is refused for its climbing form and not
  // because nothing is there.
  const std::string other = WriteCardfile("other.hcf", {{"Zed", 0}});
  std::vector<unsigned> posted;
  exch::ServerBook().postCommand = [&](unsigned id) { posted.push_back(id); };
  struct Case { std::string text; bool ok; unsigned refusal; };
  // The explicit length 18 keeps the NUL and the x in the text: 7 characters for "[Open] ", 9 for
  // the name, then these two. Without it the string would end at the NUL and be an open that is
  // accepted.
  const Case cases[] = {
      {"[Open] " + std::string(195, 'a'), false, exch::kMsgRequestRefused},
      {std::string("[Open] other.hcf\0x", 18), false, exch::kMsgRequestRefused},
      {"[Open] ../data/other.hcf", false, exch::kMsgCardfileRefused},
      {"[Open] /etc/passwd", false, exch::kMsgCardfileRefused},
      {"[Print,../other.hcf]", false, exch::kMsgCardfileRefused},
      {"[Open] \"other.hcf\"", true, 0},
      {"[Print,other.hcf]", true, 0},
      {"[AddCards]", true, 0},
  };
  for (const Case& c : cases) {
    const exch::DdeReply r = exch::RunDdeExecute("Cardfile", c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text;
    EXPECT_EQ(r.refusal, c.refusal) << c.text;
  }
  // Comparing the whole list also proves that no refused text posted a command. Three texts are
  // accepted but two ids arrive, so acceptance does not imply a posted command.
  EXPECT_EQ(posted, (std::vector<unsigned>{110, 403}));
  EXPECT_FALSE(exch::RunDdeExecute("System", "[AddCards]").ok);
}

TEST_F(DdeTest, APokeMergesADatedEntryIntoTheSelectedCards) {
  // Fixed clock and formatter seams make the expanded entry the same on every machine.
  card::Services().now = [] { return 1700000000; };
  exch::ServerBook().shortDate = [](std::int32_t) { return std::string("11/14/2023"); };
  exch::ServerBook().timeOfDay = [](std::int32_t) { return std::string("22:13"); };
  // Index 1 is Baker. The recorder notes the attempt before it returns -2, so merges_ still holds
  // three entries.
  refuseCard_ = 1;
  const exch::DdeReply r = exch::RunDdePoke("Cardfile", "AddNote NUMBERS 1-3", "\"[Call] %DATE% %time% then %date%\"");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(merges_.size(), 3u);
  // Card numbers in an item count from 1, indexes from 0: 1-3 reaches cards 0, 1 and 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(merges_[i].card, i);
  // The outer quotes are gone, and each placeholder is replaced once, whatever its case, so the
  // second %date% stays as typed.
  EXPECT_EQ(merges_[0].entry, "[Call] 11/14/2023 22:13 then %date%" + exch::ListTerminator());
  EXPECT_EQ(r.text, exch::DdeString(exch::kMsgCardsNotMerged) + "Baker");  // the refused card is named
}

TEST_F(DdeTest, PokesOutsideTheRulesTouchNoCard) {
  struct Case { std::string topic, item, text; unsigned refusal; };
  // With refusal 0 only the empty merges_ afterwards shows that nothing was done. The range
  // 65537-65538 lies past the five cards; cut to 16 bits it would become 1-2 and reach Adams and
  // Baker.
  const Case cases[] = {
      {"System", "AddNote NUMBERS 1-3", "x", 0},
      {"Cardfile", "Other NUMBERS 1-3", "x", 0},
      {"Cardfile", "AddNote COUNT", "x", 0},
      {"Cardfile", "AddNote NUMBERS 1-3", std::string(24574, 'x'), exch::kMsgRequestRefused},
      {"Cardfile", "AddNote NUMBERS 1-3", "bad \xFF utf-8", exch::kMsgRequestRefused},
      {"Cardfile", "AddNote NUMBERS 65537-65538", "x", 0},
  };
  for (const Case& c : cases) {
    const exch::DdeReply r = exch::RunDdePoke(c.topic, c.item, c.text);
    EXPECT_EQ(r.refusal, c.refusal) << c.item;
  }
  EXPECT_TRUE(merges_.empty());
  // One byte less than the refused 24574 is accepted. This poke has to come after the check for
  // empty merges_, because it fills that list.
  EXPECT_TRUE(exch::RunDdePoke("Cardfile", "AddNote NUMBERS 1-3", std::string(24573, 'x')).ok);
}

TEST_F(DdeTest, WatchingLinksAreServedOnlyForChangesThatConcernThem) {
  const card::OpenCardfileState& st = card::OpenCardfile();
  // Builds the notice from an index that counts from 0, with the card count and index entry of
  // that card.
  auto notice = [&](int n, int what) { return card::CardChangeNotice{n, st.CardCount(), st.index[n], what}; };
  struct Case { int type; std::string argument; int card; int what; bool concerned; };
  // Link arguments count cards from 1 and notices from 0: "3" concerns card 2, and "NUMBERS 2-4"
  // covers indexes 1 to 3, so card 0 is outside. COUNT changes when a card is added or removed,
  // but not when one is stored.
  const Case cases[] = {
      {12, "*", 1, exch::kChangeStored, false},           // Baker is not marked
      {12, "*", 2, exch::kChangeStored, true},
      {10, "{lar}", 2, exch::kChangeStored, true},
      {10, "{lar}", 1, exch::kChangeStored, false},
      {11, "3", 2, exch::kChangeStored, true},
      {14, "COUNT", 0, exch::kChangeAdded, true},
      {14, "COUNT", 0, exch::kChangeRemoved, true},
      {14, "COUNT", 0, exch::kChangeStored, false},
      {24, "NUMBERS 2-4", 2, exch::kChangeStored, true},
      {24, "NUMBERS 2-4", 0, exch::kChangeStored, false},
      {14, "WATCH WHERE NAMES {a}-{b}", 1, exch::kChangeStored, true},
      {14, "WATCH WHERE NAMES {a}-{b}", 3, exch::kChangeStored, false},
      {14, "FIELDNAMES", 0, exch::kChangeFieldNames, true},
      {14, "FIELDS {Name}", 0, exch::kChangeStored, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exch::LinkConcernsNotice(st, c.type, c.argument, notice(c.card, c.what)), c.concerned)
        << c.type << " " << c.argument << " card " << c.card;
}

// Random texts at every parser: none may crash, read out of bounds or touch a card.
TEST_F(DdeTest, RandomTextsAtTheParsersAreAnsweredWithoutHarm) {
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(35);
  // C3 A9 is a valid UTF-8 pair and FF is never valid, so random picks give both whole and broken
  // sequences.
  const std::string alphabet = "{}[]-,> \t\"0123456789aAzZ%\r\n\xC3\xA9\xFF*WHERENUMBERSAMESFIELDSOpenAddNote";
  // A real opening word lets the random rest get past the first keyword check and into the
  // argument parsing.
  const std::vector<std::string> seeds = {"NUMBERS ", "NAMES {", "FIELDS {", "RANGE WHERE ", "[Open] ", "[Print,", "AddNote NUMBERS "};
  for (int i = 0; i < 3000; ++i) {
    std::string text = seeds[random() % seeds.size()];
    const int n = static_cast<int>(random() % 40);
    for (int k = 0; k < n; ++k) text += alphabet[random() % alphabet.size()];
    (void)exch::ParseCardQuery(text);
    (void)exch::ParseDdeCommand(text);
    (void)exch::BuildDdeItemData("Cardfile", "Query " + text);
    (void)exch::RunDdeExecute("Cardfile", text);
    (void)exch::RunDdePoke("Cardfile", text, "note");
  }
  EXPECT_EQ(card::OpenCardfile().CardCount(), 5);
}

}  // namespace
