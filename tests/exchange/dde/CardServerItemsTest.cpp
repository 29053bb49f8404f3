// Items, card lists and queries of the card server on a fixture card file of five cards
// (Adams, Baker, Clark, Davis, Evans; Adams, Clark and Evans marked).
#include <gtest/gtest.h>

#include "cardfile/CardServices.h"
#include "exchange/dde/CardQuery.h"
#include "exchange/dde/DdeItems.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/DdeText.h"
#include "tests/exchange/dde/DdeTestSupport.h"

namespace {

using ddetest::DdeTest;

std::string Request(const std::string& topic, const std::string& item) {
  const exch::DdeReply r = exch::BuildDdeItemData(topic, item);
  return r.ok ? r.text : std::string("<none>");
}

TEST(ExchangeDdeText, StripEndsRemovesLeadingAndTrailingRuns) {
  struct Case { std::string in; char lead, trail; std::string out; };
  // Whole runs go, not single characters: "{{{a}" loses three braces in front and one behind. A
  // text made only of stripped characters ends up empty.
  const Case cases[] = {
      {"   ", ' ', ' ', ""},
      {"{{{a}", '{', '}', "a"},
      {"\"quoted\"\"", '"', '"', "quoted"},
      {"}}", '{', '}', ""},
      {"x", ' ', ' ', "x"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    exch::StripEnds(s, c.lead, c.trail);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(ExchangeDdeText, PeerTextMustBeWholeUtf8WithoutNul) {
  // The limit counts bytes: these five letters take seven, since ü and ß need two each.
  EXPECT_TRUE(exch::IsCleanText("Grüße", 10));
  // The length 3 keeps the NUL inside the string; without it only "a" would be tested.
  EXPECT_FALSE(exch::IsCleanText(std::string("a\0b", 3), 10));
  // C3 opens a two-byte character whose second byte is missing.
  EXPECT_FALSE(exch::IsCleanText("\xC3", 10));
  EXPECT_FALSE(exch::IsCleanText("\xC0\xAF", 10));       // overlong
  EXPECT_FALSE(exch::IsCleanText("\xED\xA0\x80", 10));   // surrogate
  EXPECT_FALSE(exch::IsCleanText("abcdef", 5));
}

TEST(ExchangeDdeQuery, QueriesParseToTheirCodesAndSelections) {
  struct Case { std::string text; int code; std::string argument; unsigned flags; };
  // Code 0 marks a failed parse. Two bounds are joined by a tab in the order written, so 7 - 3
  // stays "7\t3" and is put in order only when answered. One name in braces selects by
  // containment, two select a range, and a hyphen inside braces belongs to the name. A number too
  // large for 32 bits fails the parse and does not wrap.
  const Case cases[] = {
      {"COUNT", exch::kQueryCardCount, "", 0},
      {"  count  ", exch::kQueryCardCount, "", 0},
      {"COUNT extra", 0, "", 0},
      {"NUMBERS 7 - 3", exch::kQueryNumbers, "7\t3", exch::kSelectNumbers},
      {"NUMBERS 7", 0, "", 0},
      {"NUMBERS 99999999999-1", 0, "", 0},
      {"NAMES {Smith}", exch::kQueryNames, "Smith", exch::kSelectContained},
      {"NAMES {A} - {C}", exch::kQueryNames, "A\tC", exch::kSelectNames},
      {"NAMES {Jean-Luc}", exch::kQueryNames, "Jean-Luc", exch::kSelectContained},
      {"NAMES Smith", 0, "", 0},
      {"RANGE WHERE NUMBERS 1-2", exch::kQueryRange, "1\t2", exch::kSelectNumbers},
      {"RANGE NUMBERS 1-2", 0, "", 0},
      {"WATCH WHERE NAMES {b}", exch::kQueryWatch, "b", exch::kSelectContained},
      {"FIELDS {Name} > {City}", exch::kQueryFields, "Name\tCity\t", 0},
      {"FIELDS Name", 0, "", 0},
      {"nonsense", 0, "", 0},
  };
  for (const Case& c : cases) {
    const exch::CardQuery q = exch::ParseCardQuery(c.text);
    EXPECT_EQ(q.code, c.code) << c.text;
    // After a failed parse only the code counts; argument and flags are left unchecked.
    if (q.code) {
      EXPECT_EQ(q.argument, c.argument) << c.text;
      EXPECT_EQ(q.flags, c.flags) << c.text;
    }
  }
  const exch::CardQuery nested = exch::ParseCardQuery("FIELDS {Name}>{Phone} WHERE NUMBERS 2-3");
  EXPECT_EQ(nested.code, exch::kQueryFields);
  // The selection behind WHERE goes to nested, because FIELDS needs argument for its field names.
  // RANGE has no such list and keeps its selection in argument.
  EXPECT_EQ(nested.nested, "2\t3");
  EXPECT_EQ(nested.flags, exch::kSelectNumbers);
}

TEST_F(DdeTest, CardListsFollowTheirArgumentAndMark) {
  const std::string& t = exch::ListTerminator();
  struct Case { std::string item; std::string text; };
  // MarkedByNumber counts among the marked cards only: Adams, Clark, Evans, so 2 is Clark. A
  // search that finds nothing answers with a bare terminator, while a malformed argument such as
  // ar without braces gets no answer.
  const Case cases[] = {
      {"CardByNumber  7 ", "<none>"},
      {"CardByNumber 3 ", "Clark" + t},
      {"CardByNumber 0", "<none>"},
      {"CardByNumber 4294967298", "<none>"},  // never wraps onto card 2
      {"CardsByName ar", "<none>"},
      {"CardsByName {aR}", "Clark" + t},
      {"CardsByName {a}", "Adams\tBaker\tClark\tDavis\tEvans" + t},
      {"MarkedByNumber 2", "Clark" + t},
      {"MarkedByName *", "Adams\tClark\tEvans" + t},
      {"CardsByName {zzz}", t},
      {"Nothing", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Request("Cardfile", c.item), c.text) << c.item;
}

TEST_F(DdeTest, SystemItemsNameTopicsFormatsAndTheCurrentFile) {
  const std::string& t = exch::ListTerminator();
  // The path of the current card file is offered as a topic of its own.
  EXPECT_EQ(Request("System", "Topics"), "System\tCardfile\t.hcf\t" + path_ + t);
  // The topic matches in any case.
  EXPECT_EQ(Request("system", "SysItems"), "SysItems\tTopics\tFormats\tDataFolder" + t);
  EXPECT_EQ(Request("System", "Formats"), "TEXT" + t);
  EXPECT_EQ(Request("System", "CardsByName {a}"), "<none>");
  EXPECT_EQ(Request("Cardfile", "Path"), path_ + t);
}

TEST_F(DdeTest, QueriesAnswerOverTheCardIndex) {
  const std::string& t = exch::ListTerminator();
  struct Case { std::string query; std::string text; };
  // Reversed bounds are swapped and an upper bound past the end is clipped: 5-4 gives cards 4 and
  // 5, and so does 4-99. A range wholly past the end gives an empty answer, not a refusal. The
  // upper name bound works as a prefix, so {b}-{c} includes Clark although Clark sorts after c.
  // Field names match in any case, and the unknown field Fax keeps its place as an empty column.
  const Case cases[] = {
      {"COUNT", "5" + t},
      {"MARKEDCOUNT", "3" + t},
      {"POSITION", "0" + t},
      {"CURRENT", "Adams" + t},
      {"FIELDNAMES", "Name\tPhone\tCity" + t},
      {"NUMBERS 3-3", "Clark\t555-Clark\tTown of Clark\r\n"},
      {"NUMBERS 5-4", "Davis\t555-Davis\tTown of Davis\r\nEvans\t555-Evans\tTown of Evans\r\n"},
      {"NUMBERS 4-99", "Davis\t555-Davis\tTown of Davis\r\nEvans\t555-Evans\tTown of Evans\r\n"},
      {"NUMBERS 65537-65538", ""},
      {"NAMES {b}-{c}", "Baker\t555-Baker\tTown of Baker\r\nClark\t555-Clark\tTown of Clark\r\n"},
      {"NAMES {VIS}", "Davis\t555-Davis\tTown of Davis\r\n"},
      {"FIELDS {city} > {Fax} WHERE NUMBERS 1-2", "Town of Adams\t\r\nTown of Baker\t\r\n"},
      {"RANGE WHERE NUMBERS 1-2", "2\t5" + t},
      {"TEXTS WHERE NUMBERS 2-2", "Baker\t555-Baker\tTown of Baker" + t},
      {"WATCH WHERE NUMBERS 1-2", ""},
      {"MODIFIED", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Request("Cardfile", "Query " + c.query), c.text) << c.query;
}

TEST_F(DdeTest, APathTopicNamesOnlyACheckedCardFile) {
  const std::string other = WriteCardfile("other.hcf", {{"Zed", 0}});
  // The right extension on the wrong content shows that the file is looked into, not just its
  // name.
  cardtest::WriteBytes(dir_ + "/data/fake.hcf", "not a card file at all");
  EXPECT_EQ(exch::MatchDdeTopic(""), exch::kTopicEmpty);
  EXPECT_EQ(exch::MatchDdeTopic(other), exch::kTopicPath);
  EXPECT_EQ(exch::MatchDdeTopic("other.hcf"), exch::kTopicPath);        // in the data folder
  EXPECT_EQ(exch::MatchDdeTopic("../data/other.hcf"), exch::kTopicNone);  // no climbing
  EXPECT_EQ(exch::MatchDdeTopic(dir_ + "/data/fake.hcf"), exch::kTopicNone);
  EXPECT_EQ(exch::MatchDdeTopic(dir_ + "/data/missing.hcf"), exch::kTopicNone);
  EXPECT_EQ(exch::MatchDdeTopic(dir_ + "/data"), exch::kTopicNone);
  EXPECT_EQ(exch::MatchDdeTopic(std::string(200, 'a') + ".hcf"), exch::kTopicNone);
  // A request on a card file that is not in the set opens it as a tab.
  EXPECT_EQ(Request(other, "CardsByName *"), "Zed" + exch::ListTerminator());
  // An index of 0 or more means that the file is in the set.
  EXPECT_EQ(card::FindCardfileInSet(card::TheCardfileSet(), other) >= 0, true);
  EXPECT_EQ(card::OpenCardfile().path, other);
}

TEST_F(DdeTest, RequestsThatSwitchCardFilesWaitWhileADialogIsUp) {
  const std::string other = WriteCardfile("other.hcf", {{"Zed", 0}});
  exch::ServerBook().isBusy = [] { return true; };
  // Called directly because Request would drop the refusal.
  const exch::DdeReply r = exch::BuildDdeItemData(other, "CardsByName *");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.refusal, exch::kMsgServerBusy);
  // The refusal comes before the switch, so the old card file is still the current one.
  EXPECT_EQ(card::OpenCardfile().path, path_);
  EXPECT_EQ(Request("System", "Formats"), "TEXT" + exch::ListTerminator());  // touches nothing
}

TEST_F(DdeTest, AListPastTheBufferIsCutAtAWholeLineAndSaysSo) {
  std::vector<std::pair<std::string, int>> many;
  // Counting from 10000 keeps the number at five digits, so each line has 34 characters, which the
  // check of the last line needs. With separators the list comes to about 31,500 bytes.
  for (int i = 0; i < 900; ++i) many.push_back({"Card number " + std::to_string(10000 + i) + " with a long line", 0});
  const std::string big = WriteCardfile("big.hcf", many);
  const exch::DdeReply r = exch::BuildDdeItemData(big, "CardsByName *");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.cut);
  EXPECT_LT(r.text.size(), exch::kMaxListBytes);
  // The terminator is taken off first, or it would count as part of the last line.
  const std::string body = r.text.substr(0, r.text.size() - exch::ListTerminator().size());
  EXPECT_EQ(body.substr(body.rfind('\t') + 1).size(), many[0].first.size());  // the last line whole
  // Rows of a query stop at their cap after a whole row, and say so.
  const exch::DdeReply rows = exch::BuildDdeItemData(big, "Query NUMBERS 1-900");
  ASSERT_TRUE(rows.ok);
  EXPECT_TRUE(rows.cut);
  EXPECT_LE(rows.text.size(), exch::kMaxQueryAnswer);
  EXPECT_EQ(rows.text.substr(rows.text.size() - 2), "\r\n");
  // Nine rows fit, so the flag must stay off: it tells of a real cut, not of a large file.
  EXPECT_FALSE(exch::BuildDdeItemData(big, "Query NUMBERS 1-9").cut);
}

}  // namespace
