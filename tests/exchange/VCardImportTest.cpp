#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExchangeTestSupport.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardRecords.h"
#include "cardfile/WorkingFile.h"
#include "exchange/ImportServices.h"
#include "exchange/VCardMapping.h"

namespace {

using exchtest::ExchangeTest;

class ExchangeVCardImport : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    ASSERT_EQ(card::NewCardBook(st_, "Last name\r\nFirst name\r\nHome phone\r\n"), 1);
    st_.SetIndexDefinition("Last name,First name");
  }
  std::string TextOf(int i) {
    card::CardBody body;
    EXPECT_EQ(card::ReadCardRecord(st_, st_.index[i], body), 1);
    return body.text;
  }
  std::string NoteOf(int i) {
    card::CardBody body;
    EXPECT_EQ(card::ReadCardRecord(st_, st_.index[i], body), 1);
    return body.note;
  }
  card::OpenCardfileState st_;
};

TEST_F(ExchangeVCardImport, FieldsNamedLikeTheLabelsTakeTheirValuesAndTheRestFollowsAsLabelledLines) {
  const char* text =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Smith;Anna\r\nADR;HOME:;;1 High St;Town;;;\r\n"
      "TEL;HOME:111\r\nTEL;WORK:222\r\nEND:VCARD\r\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, false, &outcome);
  ASSERT_EQ(outcome.imported, 1);
  ASSERT_EQ(st_.index.size(), 1u);  // the placeholder's place
  EXPECT_EQ(TextOf(0),
            "Smith\r\nAnna\r\n111\r\nHome street: 1 High St\r\nHome city: Town\r\nWork phone: 222\r\n");
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[0])), "Smith, Anna");
  EXPECT_TRUE(st_.modified);
}

TEST_F(ExchangeVCardImport, ThreeCardsGoToTheirSortedPlacesWithStampsOneSecondApart) {
  std::string text;
  for (const char* n : {"Zeta", "Alpha", "Mid"})
    text += std::string("BEGIN:VCARD\r\nN:") + n + ";X\r\nEND:VCARD\r\n";
  exch::ImportVCardText(st_, text, false);
  ASSERT_EQ(st_.index.size(), 3u);
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[0])), "Alpha, X");
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[1])), "Mid, X");
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[2])), "Zeta, X");
  EXPECT_EQ(st_.index[2].stamp, 1700000000);
  EXPECT_EQ(st_.index[0].stamp, 1700000001);
  EXPECT_EQ(st_.index[1].stamp, 1700000002);
}

TEST_F(ExchangeVCardImport, AnEmptyIndexLineFallsBackToTheFullNameThenToTheFirstLine) {
  exch::ImportVCardText(st_, "BEGIN:VCARD\r\nFN:Only Full\r\nEND:VCARD\r\n"
                             "BEGIN:VCARD\r\nTEL;HOME:999\r\nEND:VCARD\r\n", false);
  ASSERT_EQ(st_.index.size(), 2u);
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[0])), "999");
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[1])), "Only Full");
}

// An index line holds 47 bytes, cut on a whole character; its values' line breaks are blanks.
TEST_F(ExchangeVCardImport, LongAndManyLinedNamesGiveIndexLinesCutOnAWholeCharacter) {
  const std::string a45(45, 'a'), a46(46, 'a');
  const struct {
    std::string name;  // N's value, vCard 3.0
    std::string line;
  } cases[] = {
      {std::string(60, 'a') + ";B", std::string(47, 'a')},
      {a45 + "\xC3\xBC" "x;", a45 + "\xC3\xBC"},
      {a46 + "\xC3\xBC;", a46},
      {std::string(44, 'a') + "\xF0\x9F\x98\x80;", std::string(44, 'a')},
      {"x" + [] { std::string n; for (int i = 0; i < 40; ++i) n += "\\n"; return n; }() + "y;Anna",
       "x" + std::string(40, ' ') + "y, Ann"},
      {[] { std::string n; for (int i = 0; i < 100; ++i) n += "\\n"; return n; }() + "z;Q", std::string(47, ' ')},
      {";Anna", "Anna"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(card::NewCardBook(st_, "Last name\r\nFirst name\r\n"), 1);
    exch::ImportOutcome outcome;
    exch::ImportVCardText(st_, "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + c.name + "\r\nEND:VCARD\r\n", false, &outcome);
    ASSERT_EQ(outcome.imported, 1) << c.name;
    EXPECT_EQ(std::string(card::IndexLineOf(st_.index[0])), c.line) << c.name;
  }
}

TEST_F(ExchangeVCardImport, LabelledLinesPastTheCardTextLimitGoIntoTheNote) {
  std::string big(3000, 'a');
  std::string text = "BEGIN:VCARD\r\nN:Long;Card\r\nTITLE:" + big + "\r\nORG:" + big + "\r\nEND:VCARD\r\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, false, &outcome);
  ASSERT_EQ(outcome.imported, 1);
  std::string cardText = TextOf(0);
  EXPECT_LE(cardText.size(), exch::kMaxImportedCardText);
  EXPECT_NE(cardText.find("Company: " + big), std::string::npos);
  EXPECT_EQ(NoteOf(0), "Job title: " + big + "\r\n");
}

TEST_F(ExchangeVCardImport, AnImportPastThirtyThousandCardsIsRefusedBeforeAnythingIsAppended) {
  std::string text;
  for (int i = 0; i < card::kMaxCards + 1; ++i) text += "BEGIN:VCARD\nN:A;B\nEND:VCARD\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, false, &outcome);
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_EQ(st_.index.size(), 1u);
  EXPECT_TRUE(st_.index[0].flags & card::kEntryPlaceholder);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("30,000"), std::string::npos);
}

// The cards are counted before any is read: a text past the card file's room is refused at once,
// and none of its cards is looked at (a damaged one among them is not reported).
TEST_F(ExchangeVCardImport, AnImportPastThirtyThousandCardsIsRefusedBeforeAnyCardIsRead) {
  std::string text = "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:Bad=Q1;X\nEND:VCARD\n";
  for (int i = 0; i < card::kMaxCards; ++i) text += "BEGIN:VCARD\nN:A;B\nEND:VCARD\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, false, &outcome);
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_TRUE(outcome.skipped.empty()) << outcome.skipped.front();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("30,000"), std::string::npos);
}

// A read-only card file is named as such whatever the text, also one past its room.
TEST_F(ExchangeVCardImport, AReadOnlyCardFileGetsItsMessageAndNoCard) {
  st_.readOnly = true;
  std::string pastRoom;
  for (int i = 0; i <= card::kMaxCards; ++i) pastRoom += "BEGIN:VCARD\nN:A;B\nEND:VCARD\n";
  for (const std::string& text : {std::string("BEGIN:VCARD\nN:A;B\nEND:VCARD\n"), pastRoom}) {
    messages_.clear();
    exch::ImportOutcome outcome;
    exch::ImportVCardText(st_, text, false, &outcome);
    EXPECT_EQ(outcome.imported, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("read-only"), std::string::npos) << messages_[0];
  }
}

TEST_F(ExchangeVCardImport, DamagedCardsAreNamedInOneReportAndTheOthersImported) {
  std::string text =
      "BEGIN:VCARD\nN:Good;One\nEND:VCARD\n"
      "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:Bad=Q1;X\nEND:VCARD\n"
      "BEGIN:VCARD\nN:Good;Two\nEND:VCARD\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, false, &outcome);
  EXPECT_EQ(outcome.imported, 2);
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0], "Card 2, line 5: a bad quoted-printable sequence");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("Card 2, line 5"), std::string::npos);
}

// Lines are numbered over every kind of line end, and over the folded and soft-broken lines of
// the cards before (counted as each card is read, then on from its end).
TEST_F(ExchangeVCardImport, DamagedCardsAreNamedByTheirLineAfterCardsOfEveryKindOfLine) {
  const std::string bad = "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:Bad=Q1;X\nEND:VCARD\n";
  const struct {
    std::string before;
    const char* skipped;
  } cases[] = {
      {"BEGIN:VCARD\rN:A;B\rEND:VCARD\r\r", "Card 2, line 6: a bad quoted-printable sequence"},
      {"BEGIN:VCARD\r\nN:A;B\r\nEND:VCARD\n\r\n", "Card 2, line 6: a bad quoted-printable sequence"},
      {"BEGIN:VCARD\nNOTE:a long\n  folded\n\tnote\nN;ENCODING=QUOTED-PRINTABLE:A=\n;B\nEND:VCARD\n",
       "Card 2, line 9: a bad quoted-printable sequence"},
      {"BEGIN:VCARD\nN:\nA;B\nEND:VCARD\n\nBEGIN:VCARD\r\nN:C\rEND:VCARD\n",
       "Card 3, line 10: a bad quoted-printable sequence"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(card::NewCardBook(st_, "Last name\r\nFirst name\r\n"), 1);
    exch::ImportOutcome outcome;
    exch::ImportVCardText(st_, c.before + bad, false, &outcome);
    ASSERT_EQ(outcome.skipped.size(), 1u) << c.before;
    EXPECT_EQ(outcome.skipped[0], c.skipped) << c.before;
  }
}

TEST_F(ExchangeVCardImport, TheFieldDialogPairsTheFieldsAndCancelImportsNothing) {
  const char* text = "BEGIN:VCARD\nN:Smith;Anna\nTEL;CELL:777\nEND:VCARD\n";
  exch::MatchFieldRequest seen;
  exch::CardBook().runMatchFieldDialog = [&](exch::MatchFieldRequest& r) {
    seen = r;
    return false;
  };
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, true, &outcome);
  EXPECT_EQ(outcome.imported, 0);
  EXPECT_TRUE(st_.index[0].flags & card::kEntryPlaceholder);
  EXPECT_EQ(seen.title, "vCard");
  EXPECT_EQ(seen.sourceCount, 32);
  ASSERT_EQ(seen.map.size(), 3u);
  EXPECT_EQ(seen.map[0], 1);  // "Last name" is label 2, index 1
  EXPECT_EQ(seen.map[2], 18); // "Home phone" is label 19

  // OK with the third field paired to the mobile phone's label instead.
  exch::CardBook().runMatchFieldDialog = [&](exch::MatchFieldRequest& r) {
    r.map[2] = 21;
    return true;
  };
  exch::ImportVCardText(st_, text, true, &outcome);
  ASSERT_EQ(outcome.imported, 1);
  EXPECT_EQ(TextOf(0), "Smith\r\nAnna\r\n777\r\n");
}

// The fields are paired only for a text that holds a card; damaged cards are named once
// whatever the user answers.
TEST_F(ExchangeVCardImport, TheFieldDialogComesOnlyForCardsAndTheDamagedAreNamedOnceWhateverTheAnswer) {
  const std::string damaged = "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:Bad=Q1;X\nEND:VCARD\n";
  const std::string good = "BEGIN:VCARD\nN:Good;One\nEND:VCARD\n";
  struct Case {
    std::string text;
    bool answer;
    int asked, imported;
    std::vector<std::string> skipped;
  } cases[] = {
      {damaged + "BEGIN:VCARD\nN:Open;One\n", true, 0, 0,
       {"Card 1, line 2: a bad quoted-printable sequence", "Card 2, line 4: BEGIN without END"}},
      {damaged + good, false, 1, 0, {"Card 1, line 2: a bad quoted-printable sequence"}},
      {damaged + good, true, 1, 1, {"Card 1, line 2: a bad quoted-printable sequence"}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(card::NewCardBook(st_, "Last name\r\nFirst name\r\n"), 1);
    int asked = 0;
    exch::CardBook().runMatchFieldDialog = [&](exch::MatchFieldRequest&) {
      ++asked;
      return c.answer;
    };
    exch::ImportOutcome outcome;
    exch::ImportVCardText(st_, c.text, true, &outcome);
    EXPECT_EQ(asked, c.asked) << c.text;
    EXPECT_EQ(outcome.imported, c.imported) << c.text;
    EXPECT_EQ(outcome.skipped, c.skipped) << c.text;
  }
}

TEST_F(ExchangeVCardImport, LineBreaksInsideAValueDoNotShiftTheFieldsBelowIt) {
  exch::ImportVCardText(st_, "BEGIN:VCARD\nVERSION:3.0\nN:Two\\nLines;Anna\nTEL;HOME:5\nEND:VCARD\n", false);
  EXPECT_EQ(TextOf(0), "Two Lines\r\nAnna\r\n5\r\n");
}

// Quirks of other writers: a value named UTF-8 that is not skips its card, as a value in any
// other charset its bytes are not written in does; a zero byte becomes a blank instead of cutting
// the index line there; a TYPE list of a thousand values is one parameter. Each is reported.
TEST_F(ExchangeVCardImport, QuirksOfOtherWritersAreKeptOrSkippedAndReported) {
  std::string types = "TEL;TYPE=HOME";
  for (int i = 0; i < 1000; ++i) types += ",X" + std::to_string(i);
  using namespace std::string_literals;
  const std::string text = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:M\xfcller;Hans\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Nul\0Byte;In\r\nEND:VCARD\r\n"s
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Many;Types\r\n" + types + ":555\r\nEND:VCARD\r\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, std::string_view(text.data(), text.size()), false, &outcome, true);
  ASSERT_EQ(outcome.imported, 2);
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[0])), "Many, Types");
  EXPECT_EQ(TextOf(0), "Many\r\nTypes\r\n555\r\n");
  EXPECT_EQ(std::string(card::IndexLineOf(st_.index[1])), "Nul Byte, In");
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_EQ(outcome.skipped[0], "Card 1, line 3: text that is not in its charset UTF-8");
  ASSERT_EQ(outcome.changed.size(), 1u);
  EXPECT_EQ(outcome.changed[0], "Card 2, line 7: a zero byte in N became a blank");
  ASSERT_EQ(messages_.size(), 1u);  // one box: the count, then both lists
  EXPECT_EQ(messages_[0].rfind("2 cards were imported.", 0), 0u) << messages_[0];
  EXPECT_NE(messages_[0].find(outcome.skipped[0]), std::string::npos);
  EXPECT_NE(messages_[0].find(outcome.changed[0]), std::string::npos);
}

// A large text is looked through for zero bytes a piece at a time as its cards are read: one far
// into it, past the first pieces, still becomes a blank and is reported, wherever it stands.
TEST_F(ExchangeVCardImport, AZeroByteFarIntoALargeTextBecomesABlank) {
  for (const int before : {0, 4000, 12000}) {  // 12,000 cards before it: half a megabyte
    SCOPED_TRACE(before);
    ASSERT_EQ(card::NewCardBook(st_, "Last name\r\nFirst name\r\n"), 1);
    st_.SetIndexDefinition("Last name,First name");
    std::string text;
    for (int i = 0; i < before; ++i) text += "BEGIN:VCARD\r\nN:Filler;" + std::to_string(i) + "\r\nEND:VCARD\r\n";
    text += std::string("BEGIN:VCARD\r\nN:Nul\0Byte;In\r\nEND:VCARD\r\n", 39);
    exch::ImportOutcome outcome;
    exch::ImportVCardText(st_, text, false, &outcome);
    ASSERT_EQ(outcome.imported, before + 1);
    const auto nul = std::find_if(st_.index.begin(), st_.index.end(), [](const card::CardIndexEntry& e) {
      return std::string(card::IndexLineOf(e)).rfind("Nul", 0) == 0;
    });
    ASSERT_NE(nul, st_.index.end());
    EXPECT_EQ(std::string(card::IndexLineOf(*nul)), "Nul Byte, In");
    ASSERT_EQ(outcome.changed.size(), 1u);
    EXPECT_NE(outcome.changed[0].find("a zero byte in N became a blank"), std::string::npos) << outcome.changed[0];
  }
}

// A file of many broken cards gives a report of a screenful: the first lines and a count.
TEST_F(ExchangeVCardImport, TheReportShowsTheFirstLinesAndCountsTheRest) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "BEGIN:VCARD\n";
  exch::ImportOutcome outcome;
  exch::ImportVCardText(st_, text, false, &outcome, true);
  EXPECT_EQ(outcome.skipped.size(), 2000u);
  ASSERT_EQ(messages_.size(), 1u);
  const std::string& report = messages_[0];
  EXPECT_EQ(static_cast<std::size_t>(std::count(report.begin(), report.end(), '\n')), exch::kReportLines + 3) << report;
  EXPECT_NE(report.find("Card 30, line 30: BEGIN without END"), std::string::npos);
  EXPECT_EQ(report.find("Card 31,"), std::string::npos);
  EXPECT_NE(report.find("... and 1970 more."), std::string::npos) << report;
}

// Each further e-mail address is a labelled line ending with its line break, the last one too.
TEST_F(ExchangeVCardImport, EveryOtherEmailAddressKeepsItsLineBreak) {
  exch::ImportVCardText(st_, "BEGIN:VCARD\nN:A;B\nEMAIL;TYPE=APPLELINK:a@x\nEMAIL;TYPE=X400:b@y\nEND:VCARD\n", false);
  EXPECT_EQ(TextOf(0), "A\r\nB\r\n\r\nOther e-mail: AppleLink: a@x\r\n X.400: b@y\r\n\r\n");
}

TEST(ExchangeVCardMapping, PairingByNameComparesOnTheShorterLengthAndTakesEachSlotOnce) {
  exch::SlotLabels labels;
  for (int k = 0; k < exch::kLabelledSlots; ++k) labels[k] = "Label " + std::to_string(k + 1);
  labels[1] = "Last name";
  labels[18] = "Home phone";
  labels[19] = "Home phone 2";
  std::vector<int> map = exch::MapVCardFieldsByName("last:\r\nHOME PHONE\r\nHome phone\r\nNothing\r\n", 4, labels);
  EXPECT_EQ(map[0], 2);
  EXPECT_EQ(map[1], 19);
  EXPECT_EQ(map[2], 20);
  EXPECT_EQ(map[3], -1);
}

}  // namespace
