#include <algorithm>

#include "cardfile/CardIndex.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/OlderCardFiles.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {
std::vector<FixtureCard> OldCards() {
  return {{"Adams\r\n1\r\n", "a note", {}, 0, 0, "Adams"}, {"Baker\r\n2\r\n", "", {}, 8, 0, "Baker"}};
}

// Every card with its text, note and mark, in the order the index files them (a file written
// unsorted for its direction is filed when it is opened).
void ExpectCards(const OpenCardfileState& st, const std::vector<FixtureCard>& cards) {
  ASSERT_EQ(st.CardCount(), static_cast<int>(cards.size()));
  for (int i = 0; i + 1 < st.CardCount(); ++i)
    EXPECT_LE(CompareCardNames(IndexLineOf(st.index[i]), IndexLineOf(st.index[i + 1]), st.sortDirection), 0) << i;
  for (const FixtureCard& card : cards) {
    const auto it = std::find_if(st.index.begin(), st.index.end(),
                                 [&](const CardIndexEntry& e) { return card.line == e.line; });
    ASSERT_NE(it, st.index.end()) << card.line;
    CardBody body;
    ASSERT_EQ(ReadCardRecord(st, *it, body), 1);
    EXPECT_EQ(body.text, card.text);
    EXPECT_EQ(body.note, card.note);
    EXPECT_EQ(it->flags & kEntryMarked, card.flags & kEntryMarked);
  }
}
}  // namespace

class OlderCardFilesTest : public CardTest {};

TEST_F(OlderCardFilesTest, Version1ConvertsIntoANewFileKeepingMarks) {
  const std::string old = Path("old.crd");
  const std::string bytes = BuildVersion1File("Name\r\nPhone\r\n", OldCards(), 4, "Name");
  WriteBytes(old, bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, old, false), 1);
  EXPECT_EQ(st.path, Path("old.hcf"));
  EXPECT_EQ(ReadBytes(old), bytes);
  EXPECT_EQ(st.sortDirection, kSortDescending);
  EXPECT_EQ(st.fieldCount, 2);
  EXPECT_EQ(st.IndexDefinition(), "Name");
  EXPECT_EQ(+st.layout.length, 0u);  // a packed field: copied, not bound
  ExpectCards(st, OldCards());
  EXPECT_NE(st.index[0].stamp, st.index[1].stamp);
}

TEST_F(OlderCardFilesTest, Version2WithTheCardfileExtensionKeepsABackup) {
  Fixture f;
  f.tag = "HVCRD2";
  f.layoutItem = {9, 8, 7};
  f.cards = OldCards();
  const std::string path = Path("v2.hcf");
  const std::string bytes = BuildVersion2File(f);
  WriteBytes(path, bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  EXPECT_EQ(st.path, path);
  EXPECT_EQ(ReadBytes(Path("v2.hcb")), bytes);
  ExpectCards(st, OldCards());
  std::vector<std::uint8_t> item;
  ASSERT_EQ(ReadCardLayoutItem(st, nullptr, st.layout, item), 1);
  EXPECT_EQ(item, f.layoutItem);
}

TEST_F(OlderCardFilesTest, ConversionNeverOverwritesAnUnrelatedFile) {
  const std::string old = Path("x.crd");
  WriteBytes(old, BuildVersion1File("Name\r\n", OldCards(), 2, "Name"));
  WriteBytes(Path("x.hcf"), "someone else's file");
  WriteBytes(Path("y.hcb"), "an unrelated backup");
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, old, false), 1);
  EXPECT_EQ(st.path, Path("x-1.hcf"));
  EXPECT_EQ(ReadBytes(Path("x.hcf")), "someone else's file");
  // The backup of a file that already has the cardfile extension takes a free name too.
  Fixture f;
  f.tag = "HVCRD2";
  f.cards = OldCards();
  WriteBytes(Path("y.hcf"), BuildVersion2File(f));
  ASSERT_EQ(CardFileOpen(st, Path("y.hcf"), false), 1);
  EXPECT_EQ(ReadBytes(Path("y.hcb")), "an unrelated backup");
  EXPECT_TRUE(Exists(Path("y-1.hcb")));
}

// A conversion killed before left its temporary beside the new name: the next conversion
// removes it.
TEST_F(OlderCardFilesTest, AKilledConversionsTemporaryGoesAtTheNextConversion) {
  WriteBytes(Path("x.crd"), BuildVersion1File("Name\r\n", OldCards(), 2, "Name"));
  WriteBytes(Path(".x.hcf.Qm3v8Z"), "half a conversion");
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("x.crd"), false), 1);
  EXPECT_EQ(st.path, Path("x.hcf"));
  EXPECT_FALSE(Exists(Path(".x.hcf.Qm3v8Z")));
}

// The replace of the old name fails (as on a full disk): the old file stays under its name,
// and neither a backup nor a temporary file is left beside it.
TEST_F(OlderCardFilesTest, AFailedConversionLeavesTheOldFileAndNothingBesideIt) {
  Fixture f;
  f.tag = "HVCRD2";
  f.cards = OldCards();
  const std::string bytes = BuildVersion2File(f);
  ::mkdir(Path("cards").c_str(), 0700);
  WriteBytes(Path("cards/v2.hcf"), bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename);
  EXPECT_EQ(CardFileOpen(st, Path("cards/v2.hcf"), false), 0);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(LastMessage(), kMsgConvertFailed);
  EXPECT_EQ(ReadBytes(Path("cards/v2.hcf")), bytes);
  EXPECT_EQ(FolderEntries(Path("cards")), std::vector<std::string>{"v2.hcf"});
}

// A cardfile that only its conversion backup is left of (an interrupted conversion of an
// earlier version of the program): the open names the latest backup instead of failing silently.
TEST_F(OlderCardFilesTest, AnOpenThatFindsOnlyTheBackupNamesIt) {
  Fixture f;
  f.tag = "HVCRD2";
  f.cards = OldCards();
  WriteBytes(Path("x.hcb"), BuildVersion2File(f));
  WriteBytes(Path("x-1.hcb"), BuildVersion2File(f));
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return 1;
  };
  OpenCardfileState st;
  InitCardFileState(st);
  EXPECT_EQ(CardFileOpen(st, Path("x.hcf"), false), 0);
  EXPECT_EQ(shown, (std::vector<std::pair<unsigned, std::string>>{{kMsgOnlyConversionBackup, Path("x-1.hcb")}}));
  shown.clear();
  EXPECT_EQ(CardFileOpen(st, Path("none.hcf"), false), 0);
  EXPECT_TRUE(shown.empty()) << "no backup, nothing to point at";
  // Opening the backup converts it again, into a cardfile named after it.
  ASSERT_EQ(CardFileOpen(st, Path("x-1.hcb"), false), 1);
  EXPECT_EQ(st.path, Path("x-1.hcf"));
  ExpectCards(st, OldCards());
}

TEST_F(OlderCardFilesTest, AVersion2CopyLeavesTheOpenCardfileAsItWas) {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\n";
  f.cards = {{"Adams\r\n1\r\n", "note", {1, 2}, 8, 1600000001, "Adams"}, {"Baker\r\n2\r\n", "", {}, 0, 1600000002, "Baker"}};
  f.reserved.resize(1);
  const std::string path = Path("cur.hcf");
  WriteBytes(path, BuildCardFile(f));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  ASSERT_EQ(WriteCardRecord(st, st.index[1], CardBody{"Baker\r\n22\r\n", "typed", {}}), 1);
  st.modified = true;
  EXPECT_EQ(SaveAsVersion2IfNamed(st, Path("cur.hcf")), 0);
  ASSERT_EQ(SaveAsVersion2IfNamed(st, Path("copy.hc2")), 1);
  EXPECT_EQ(st.path, path);
  EXPECT_TRUE(st.modified);
  EXPECT_GT(ReadBytes(st.workingPath).size(), 0u);
  // The copy reads back as version 2: items and reserved entries dropped, marks kept.
  const std::string v2 = ReadBytes(Path("copy.hc2"));
  EXPECT_EQ(v2.substr(0, 6), "HVCRD2");
  Fixture want;
  want.tag = "HVCRD2";
  want.saved = now_;
  want.fieldNames = f.fieldNames;
  want.definition = f.definition;
  want.cards = {{"Adams\r\n1\r\n", "note", {}, 8, 0, "Adams"}, {"Baker\r\n22\r\n", "typed", {}, 0, 0, "Baker"}};
  want.created = f.created;
  std::string expected = BuildVersion2File(want);
  EXPECT_EQ(v2, expected);
  OpenCardfileState back;
  InitCardFileState(back);
  ASSERT_EQ(CardFileOpen(back, Path("copy.hc2"), false), 1);
  EXPECT_EQ(back.path, Path("copy.hcf"));
  ExpectCards(back, want.cards);
}
