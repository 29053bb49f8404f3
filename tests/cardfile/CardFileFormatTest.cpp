/*
 * Checks the card file format by building files from fixtures, opening them, saving them and
 * comparing bytes. Most expectations are whole files, so a stray change in a header, an index
 * entry or a body shows up. The tests also follow the working file beside the card file: edits go
 * there first, a successful save empties it down to a mark, and a failed one leaves both files
 * alone. Damaged files, older tags, index lines cut inside a character and leftovers of killed
 * saves are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/CodePage.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// The three cards differ on purpose: one has an empty phone line, one an empty city and a line
// beyond the three fields, and between them they have notes, items and a flag. The index lines are
// given by hand and not derived from the texts.
Fixture ThreeCards() {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\nCity:Berlin\r\n";
  f.definition = "Name, Phone";
  f.phoneField = 1;
  f.flags = 2 | 0x20;
  f.layoutItem = {1, 2, 3, 4, 5, 6, 7};
  f.layouts[0] = 1;
  f.layouts[3] = 9;
  f.carried14[5] = 0x42;
  f.cards = {
      {"Adams\r\n555-1\r\nRome\r\n", "first note", {}, 0, 1600000001, "Adams, 555-1"},
      {"Baker\r\n\r\nOslo\r\n", "", {0x01020304u, 0xA0B0C0D0u}, 8, 1600000002, "Baker"},
      {"Clark\r\n555-3\r\n\r\nextra line\r\n", "note\r\nline two", {7}, 0, 1600000002, "Clark, 555-3"},
  };
  return f;
}

}  // namespace

class CardFileFormatTest : public CardTest {};

// The sixth character picks the version, and 4 is taken as the current one just like 3. Five
// characters are not enough, and what follows the sixth is ignored.
TEST_F(CardFileFormatTest, CheckCardFileTagComparesSixCharactersWithoutCase) {
  struct Case {
    const char* tag;
    CardFileVersion want;
  } cases[] = {
      {"HVCRD3", CardFileVersion::Current}, {"hvcrd3", CardFileVersion::Current}, {"HvCrD3xy", CardFileVersion::Current},
      {"HVCRD4", CardFileVersion::Current}, {"HVCRD2", CardFileVersion::V2},      {"hvcrd1", CardFileVersion::V1},
      {"HVCRD", CardFileVersion::None},     {"", CardFileVersion::None},          {"XVCRD3", CardFileVersion::None},
  };
  for (const auto& c : cases) {
    // The buffer is zeroed and shorter tags are padded by it. The longest tag fills all eight
    // bytes and has no terminator, which is why the length is passed along.
    char tag[8] = {};
    std::memcpy(tag, c.tag, std::strlen(c.tag));
    EXPECT_EQ(CheckCardFileTag(tag, 8), c.want) << c.tag;
  }
}

TEST_F(CardFileFormatTest, ThreeCardsRoundTripByteForByte) {
  Fixture f = ThreeCards();
  // The marks sit in the first byte of one reserved entry and at index 43 of the next, so entries
  // that are shifted or cut on the way through would change the bytes compared below.
  f.reserved.resize(2);
  f.reserved[0][0] = 0xAA;
  f.reserved[1][43] = 0x55;
  const std::string bytes = BuildCardFile(f);
  const std::string path = Path("three.hcf");
  WriteBytes(path, bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  EXPECT_EQ(st.CardCount(), 3);
  EXPECT_EQ(st.fieldCount, 3);
  EXPECT_EQ(st.header.reservedCount, 2);
  // The flag value 8 that the fixture gives Baker comes back as the mark.
  EXPECT_TRUE(st.index[1].flags & kEntryMarked);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[2], body), 1);
  EXPECT_EQ(body.text, f.cards[2].text);
  EXPECT_EQ(body.note, f.cards[2].note);
  ASSERT_EQ(ReadCardRecord(st, st.index[1], body), 1);
  EXPECT_EQ(body.items, f.cards[1].items);
  std::vector<std::uint8_t> item;
  ASSERT_EQ(ReadCardLayoutItem(st, nullptr, st.layout, item), 1);
  EXPECT_EQ(item, f.layoutItem);
  // Same path (through a temporary file), then another path: both give the same bytes.
  ASSERT_EQ(CardFileSave(st, path), 1);
  EXPECT_EQ(ReadBytes(path), bytes);
  ASSERT_EQ(CardFileSave(st, Path("copy.hcf")), 1);
  EXPECT_EQ(ReadBytes(Path("copy.hcf")), bytes);
}

TEST_F(CardFileFormatTest, TagInAnotherCaseOpensAndIsSavedInCanonicalForm) {
  Fixture f = ThreeCards();
  f.tag = "hvCRD3";
  const std::string path = Path("lower.hcf");
  WriteBytes(path, BuildCardFile(f));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  ASSERT_EQ(CardFileSave(st, path), 1);
  // The expected file differs from the one opened in its tag alone, so the save may not touch
  // anything else.
  f.tag = "HVCRD3";
  EXPECT_EQ(ReadBytes(path), BuildCardFile(f));
}

TEST_F(CardFileFormatTest, PlaceholderOnlyFileSavesOneBlankCard) {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\nCity\r\n";
  const std::string path = Path("empty.hcf");
  WriteBytes(path, BuildCardFile(f));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  // A file without cards still opens with one entry, so that there is a card to show and type
  // into.
  ASSERT_EQ(st.CardCount(), 1);
  EXPECT_TRUE(st.index[0].flags & kEntryPlaceholder);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  // The text of the placeholder is made up on reading, one empty line for each of the three field
  // names.
  EXPECT_EQ(body.text, "\r\n\r\n\r\n");
  ASSERT_EQ(CardFileSave(st, path), 1);
  // Saving turns the placeholder into a real card, so its flag has to go from the state in memory
  // too.
  EXPECT_FALSE(st.index[0].flags & kEntryPlaceholder);
  Fixture want = f;
  // The new card carries the test's own time now_, which makes the saved bytes predictable.
  want.cards = {{"\r\n\r\n\r\n", "", {}, 0, now_, ""}};
  EXPECT_EQ(ReadBytes(path), BuildCardFile(want));
}

TEST_F(CardFileFormatTest, CardfileWithoutFieldNamesSavesAnEmptyRecord) {
  Fixture f = ThreeCards();
  f.noFieldNames = true;
  const std::string path = Path("nonames.hcf");
  std::string bytes = BuildCardFile(f);
  bytes[64] = 1;  // locator says: no field names
  WriteBytes(path, bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  EXPECT_TRUE(st.locator.flags & kBlockAbsent);
  ASSERT_EQ(CardFileSave(st, path), 1);
  // The save writes a record of field names, though an empty one, and clears the absent flag both
  // in the open state and in the file. The expected bytes are therefore the fixture's without the
  // change to byte 64.
  EXPECT_EQ(st.locator.flags, 0);
  EXPECT_EQ(ReadBytes(path), BuildCardFile(f));
}

TEST_F(CardFileFormatTest, DamagedFilesAreRefusedAndLeftUntouched) {
  const std::string good = BuildCardFile(ThreeCards());
  // This is where the index entry of the first card starts. An entry takes 64 bytes, so e0 + 64 is
  // the body offset of the second card. Within an entry the cases below change the text length at
  // 10, the note length at 12 and the item count at 15. The file cut to 1400 bytes ends inside the
  // first entry, which runs to 1425. A count of 2000 would need 128000 bytes of index, far more
  // than the file has. The number holds for this fixture, which has no reserved entries.
  const std::size_t e0 = 1361;
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"more than 16 reserved entries", [](std::string& b) { PutLE<std::uint16_t>(b, 12, 17); }},
      {"card count over the limit", [](std::string& b) { PutLE<std::uint16_t>(b, 10, 30001); }},
      {"card count past the file", [](std::string& b) { PutLE<std::uint16_t>(b, 10, 2000); }},
      {"text length over the limit", [&](std::string& b) { PutLE<std::uint16_t>(b, e0 + 10, 4800); }},
      {"note length over the limit", [&](std::string& b) { PutLE<std::uint16_t>(b, e0 + 12, 24576); }},
      {"item count over the limit", [&](std::string& b) { b[e0 + 15] = static_cast<char>(251); }},
      {"body past the end", [&](std::string& b) { PutLE<std::uint32_t>(b, e0 + 64, static_cast<std::uint32_t>(b.size() - 3)); }},
      {"body inside the fixed part", [&](std::string& b) { PutLE<std::uint32_t>(b, e0, 100); }},
      {"field names past the end", [](std::string& b) { PutLE<std::uint32_t>(b, 60, static_cast<std::uint32_t>(b.size())); }},
      {"layout item past the end", [](std::string& b) { PutLE<std::uint32_t>(b, 69, 1u << 20); }},
      {"file cut short", [](std::string& b) { b.resize(1400); }},
      {"header only", [](std::string& b) { b.resize(60); }},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    c.damage(bad);
    const std::string path = Path("bad.hcf");
    WriteBytes(path, bad);
    OpenCardfileState st;
    InitCardFileState(st);
    // This stands for a cardfile that was open before: a refused opening must not disturb the
    // state it was given.
    st.path = "previous";
    ClearLastMessage();
    EXPECT_EQ(CardFileOpen(st, path, false), 0) << c.what;
    EXPECT_EQ(LastMessage(), kMsgCardFileDamaged) << c.what;
    EXPECT_EQ(st.path, "previous") << c.what;
    EXPECT_EQ(ReadBytes(path), bad) << c.what;
    // The refusal comes before a working file is made, so nothing new appears beside the damaged
    // file.
    EXPECT_FALSE(Exists(WorkingFilePath(path))) << c.what;
  }
}

TEST_F(CardFileFormatTest, UnknownTagIsNotACardFile) {
  std::string bytes = BuildCardFile(ThreeCards());
  bytes[0] = 'Q';
  WriteBytes(Path("x.hcf"), bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  EXPECT_EQ(CardFileOpen(st, Path("x.hcf"), false), 0);
  // A wrong tag gets a message of its own, apart from the one for a damaged card file.
  EXPECT_EQ(LastMessage(), kMsgNotCardFile);
}

TEST_F(CardFileFormatTest, SaveReplacesTheFileThenEmptiesTheWorkingFile) {
  const std::string path = Path("save.hcf");
  WriteBytes(path, BuildCardFile(ThreeCards()));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  CardBody body{"Adams\r\n999\r\nRome\r\n", "changed", {}};
  // The changed card goes to the working file and the card file keeps its old text until the save.
  ASSERT_EQ(WriteCardRecord(st, st.index[0], body), 1);
  ASSERT_GT(ReadBytes(st.workingPath).size(), 0u);
  ASSERT_EQ(CardFileSave(st, path), 1);
  // Emptied down to the mark of the file just saved.
  EXPECT_EQ(ReadBytes(st.workingPath).size(), kWorkingFileMarkBytes);
  {
    DiskFile working(st.workingPath, DiskFile::Mode::Read);
    auto mark = ReadWorkingFileMark(working);
    ASSERT_TRUE(mark.has_value());
    // The mark ties the working file to the card file as it was just saved, including its size.
    EXPECT_EQ(*mark, SavedFileMarkOf(path));
    EXPECT_EQ(mark->size, ReadBytes(path).size());
  }
  // With the working file emptied, an entry still flagged as living there would be read from bytes
  // that are gone.
  EXPECT_EQ(st.index[0].flags & kEntryInWorkingFile, 0);
  // A second state opens the saved file, so the changed note has to come from the card file
  // itself.
  OpenCardfileState again;
  InitCardFileState(again);
  ASSERT_EQ(CardFileOpen(again, path, false), 1);
  ASSERT_EQ(ReadCardRecord(again, again.index[0], body), 1);
  EXPECT_EQ(body.note, "changed");
  // Only the card file and its working file are in the folder: no temporary file is left.
  auto names = FolderEntries(dir_);
  // Temporary files of a save have names that begin with a dot, so counting those names finds
  // leftovers.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}

TEST_F(CardFileFormatTest, FailedSaveChangesNothing) {
  const std::string path = Path("fail.hcf");
  const std::string bytes = BuildCardFile(ThreeCards());
  WriteBytes(path, bytes);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  CardBody body{"Zed\r\n\r\n\r\n", "typed", {}};
  ASSERT_EQ(WriteCardRecord(st, st.index[2], body), 1);
  const std::string working = ReadBytes(st.workingPath);
  // A body that cannot be read makes the write fail half-way.
  OpenCardfileState before = st;
  // Baker was not edited, so its body has to be copied from the card file, and this offset lies
  // far past the end of it.
  st.index[1].offset = 0xFFFFFF00u;
  EXPECT_EQ(CardFileSave(st, path), 0);
  EXPECT_EQ(LastMessage(), kMsgWriteFailed);
  EXPECT_EQ(ReadBytes(path), bytes);
  EXPECT_EQ(ReadBytes(st.workingPath), working);
  // The edited card must keep pointing to the working file, since its text did not reach the card
  // file.
  EXPECT_TRUE(st.index[2].flags & kEntryInWorkingFile);
  EXPECT_EQ(st.path, before.path);
  auto names = FolderEntries(dir_);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}

TEST_F(CardFileFormatTest, ZeroCardsOpenAsOnePlaceholder) {
  Fixture f;
  WriteBytes(Path("zero.hcf"), BuildCardFile(f));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("zero.hcf"), false), 1);
  ASSERT_EQ(st.CardCount(), 1);
  // The flags are compared as a whole, so the placeholder may carry no other flag. The offset with
  // all bits set says that it has no body in a file.
  EXPECT_EQ(st.index[0].flags, kEntryPlaceholder);
  EXPECT_EQ(st.index[0].offset, 0xFFFFFFFFu);
}

TEST_F(CardFileFormatTest, EstimateCountsBodiesEntriesLayoutAndReserved) {
  Fixture f = ThreeCards();
  f.reserved.resize(1);
  WriteBytes(Path("e.hcf"), BuildCardFile(f));
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("e.hcf"), false), 1);
  std::uint64_t bodies = 0;
  for (const auto& c : f.cards) bodies += c.text.size() + c.note.size() + 4 * c.items.size();
  // The bodies come to 30, 23 and 46 bytes, with 4 for each item, 99 together. Three entries add
  // 192, the layout item 7, the reserved entry 44 and the constant 6289, which makes 6631.
  EXPECT_EQ(EstimateCardfileSize(st), bodies + 64 * 3 + f.layoutItem.size() + 44 + 6289);
}

// 47 bytes of index line: 23 two-byte characters and the lead byte of a 24th, as a writer that
// cut by bytes leaves it. Both readers, the current one and the older versions' conversion,
// cut it back to the 23 whole characters.
TEST_F(CardFileFormatTest, AnIndexLineEndingInsideACharacterIsCutBackToAWholeOne) {
  struct Case {
    UINT codePage;
    std::string character;
  };
  // The code page is a setting of the whole process, so it is remembered here and put back at the
  // end for the tests that follow.
  const UINT was = sys::ActiveCodePage();
  for (const Case& c : {Case{CP_UTF8, "\xC3\xA4"}, Case{CP_SHIFT_JIS, "\x82\xA0"}}) {
    ASSERT_TRUE(sys::SetActiveCodePage(c.codePage));
    std::string whole;
    for (int i = 0; i < 23; ++i) whole += c.character;
    const std::string cut = whole + c.character[0];
    ASSERT_EQ(cut.size(), 47u);
    for (const char* tag : {"HVCRD3", "HVCRD2"}) {
      SCOPED_TRACE(std::string(tag) + " in code page " + std::to_string(c.codePage));
      Fixture f;
      f.tag = tag;
      f.cards = {{"Name\r\n", "", {}, 0, 1600000001, cut}};
      const std::string path = Path(std::string(tag) + "-" + std::to_string(c.codePage) + ".hcf");
      // An older tag needs a file in the older layout, which sends the same line through the
      // conversion instead of the current reader.
      WriteBytes(path, std::string(tag) == "HVCRD3" ? BuildCardFile(f) : BuildVersion2File(f));
      OpenCardfileState st;
      InitCardFileState(st);
      ASSERT_EQ(CardFileOpen(st, path, false), 1);
      EXPECT_EQ(std::string(st.index[0].line), whole);
      // The rest of the array must be zeros, not just the byte after the text, so the orphaned
      // lead byte may not survive behind the terminator.
      EXPECT_EQ(std::count(st.index[0].line + whole.size(), st.index[0].line + sizeof st.index[0].line, '\0'),
                static_cast<long>(sizeof st.index[0].line - whole.size()));
    }
  }
  sys::SetActiveCodePage(was);
}

TEST_F(CardFileFormatTest, OpeningRemovesTemporariesOfKilledSaves) {
  const std::string path = Path("three.hcf");
  WriteBytes(path, BuildCardFile(ThreeCards()));
  // Both names start with a dot and the name of the cardfile. The one with six characters after
  // the last dot is removed on opening, and the one with seven is left to its owner.
  WriteBytes(Path(".three.hcf.Kx81zQ"), "half a save");
  WriteBytes(Path(".three.hcf.notours"), "someone else's");
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, path, false), 1);
  EXPECT_FALSE(Exists(Path(".three.hcf.Kx81zQ")));
  EXPECT_TRUE(Exists(Path(".three.hcf.notours")));
}
