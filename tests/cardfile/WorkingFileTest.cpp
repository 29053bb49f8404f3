/*
 * Exercises the working file, which holds changed card bodies, field names and layout items until
 * a save, and checks what a later open recovers from it. A typical test opens a four-card file
 * into st_, stores changes through its index, then either scans the raw bytes or opens the same
 * path into a second state and compares the two. Crashes and damage are played by editing the
 * working file's bytes between the two opens, and a full disk by making one step of an atomic
 * write fail. Recovery matches cards by stamp and serial, so tests follow cards by identity once a
 * sort may have moved them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// The cards are already in name order, so a fresh open leaves Adams at index 0 and Clark at 3. The
// second Baker gets serial 1 when the file is opened, which is why the recovery test looks for
// {1600000002, 1}.
Fixture People() {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\n";
  f.definition = "Name";
  f.cards = {
      {"Adams\r\n1\r\n", "", {}, 0, 1600000001, "Adams"},
      {"Baker\r\n2\r\n", "", {}, 0, 1600000002, "Baker"},
      {"Baker\r\n3\r\n", "", {}, 0, 1600000002, "Baker"},  // same name and same stamp as the one before
      {"Clark\r\n4\r\n", "", {}, 0, 1600000004, "Clark"},
  };
  return f;
}

// Stores a card's new text the way the card book does: body to the working file, then the
// index line rebuilt and the index kept in order.
void Store(OpenCardfileState& st, int n, const std::string& text, const std::string& note = "") {
  CardIndexEntry& e = st.index[n];
  // Only field 0 feeds the index line, in step with the definition "Name": "Adams\r\n99\r\n" gives
  // the line "Adams".
  FieldNumbers numbers{0, -1, -1};
  RebuildIndexLine(e, text, numbers, numbers);
  // A failed ASSERT returns from Store alone; the calling test carries on with an index that was
  // not sorted again.
  ASSERT_EQ(WriteCardRecord(st, e, CardBody{text, note, {}}), 1);
  // The sort can move entries, so after this neither e nor n need refer to the stored card. A
  // caller that renames a card has to find it again by identity.
  SortCardIndex(st.index, st.sortDirection);
}

// Maps "stamp/serial" to "line|text|note", for example "1600000002/1" for the second Baker. File
// offsets and index order stay out of it, so two states compare equal when they hold the same
// cards, wherever the bodies lie. Cards that shared an identity would collapse into one entry,
// hence the separate CardCount checks.
std::map<std::string, std::string> Cards(const OpenCardfileState& st) {
  std::map<std::string, std::string> out;
  for (const auto& e : st.index) {
    CardBody body;
    EXPECT_EQ(ReadCardRecord(st, e, body), 1);
    out[std::to_string(e.stamp) + "/" + std::to_string(e.serial)] = std::string(e.line) + "|" + body.text + "|" + body.note;
  }
  return out;
}

}  // namespace

class WorkingFileTest : public CardTest {
 protected:
  // Rewrites the card file and reinitialises st_, so a test that loops over cases can call it
  // again at the start of each pass.
  void OpenPeople() {
    path_ = Path("people.hcf");
    WriteBytes(path_, BuildCardFile(People()));
    InitCardFileState(st_);
    ASSERT_EQ(CardFileOpen(st_, path_, false), 1);
  }
  // What a new run finds: the card file opened afresh, the working file offered back.
  OpenCardfileState Reopen() {
    OpenCardfileState again;
    InitCardFileState(again);
    // EXPECT is used because a fatal ASSERT needs a function returning void. st_ is left alone, so
    // a test can compare what was recovered with what it stored.
    EXPECT_EQ(CardFileOpen(again, path_, false), 1);
    return again;
  }
  std::string path_;
  OpenCardfileState st_;
};

TEST_F(WorkingFileTest, StoringACardTwiceLeavesMarkers7Then2) {
  OpenPeople();
  CardIndexEntry& e = st_.index[0];
  ASSERT_EQ(WriteCardRecord(st_, e, CardBody{"Adams\r\n10\r\n", "", {}}), 1);
  // Copied now because the second write moves e.offset on to the new record.
  const std::uint32_t first = e.offset;
  ASSERT_EQ(WriteCardRecord(st_, e, CardBody{"Adams\r\n11\r\n", "n", {}}), 1);
  const std::string w = ReadBytes(st_.workingPath);
  // The old record is not removed; its first byte is changed in place from 2, a live card, to 7, a
  // superseded one. The new record is appended behind it, so its offset is larger.
  EXPECT_EQ(static_cast<int>(w[first]), 7);
  EXPECT_EQ(static_cast<int>(w[e.offset]), 2);
  EXPECT_GT(e.offset, first);
  EXPECT_EQ(e.flags & kEntryInWorkingFile, kEntryInWorkingFile);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st_, e, body), 1);
  EXPECT_EQ(body.text, "Adams\r\n11\r\n");
  EXPECT_EQ(body.note, "n");
}

TEST_F(WorkingFileTest, APlaceholderReadsAsTheEmptyCardTextWhateverItsOffset) {
  OpenCardfileState st;
  InitCardFileState(st);
  st.fieldCount = 3;
  // No file is open in this state, so following the offset could not work. The text has to come
  // from fieldCount alone: three fields give three empty lines.
  st.index[0].offset = 12345;
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "\r\n\r\n\r\n");
  EXPECT_EQ(body.note, "");
}

TEST_F(WorkingFileTest, RecordsKeepTheWrittenLengthsAndCutAtTheLimits) {
  OpenPeople();
  CardIndexEntry& e = st_.index[0];
  std::string text(5000, 'x');
  std::string note(30000, 'y');
  std::vector<std::uint32_t> items(300, 7);
  e.itemCount = 250;
  ASSERT_EQ(WriteCardRecord(st_, e, CardBody{text, note, items}), 1);
  // The entry must report the lengths as written, not as asked for: 5000 text bytes and 30000 note
  // bytes both exceed their limits and are cut.
  EXPECT_EQ(e.textLength, kMaxTextBytes);
  EXPECT_EQ(e.noteLength, kMaxNoteBytes);
  EXPECT_EQ(e.itemCount, kMaxItemWords);
  // The largest record, read back through a scan, is whole.
  DiskFile w(st_.workingPath, DiskFile::Mode::Read);
  // With text, note and items all at their limits, the file is exactly the leading mark plus one
  // record of the greatest size.
  EXPECT_EQ(w.Size(), kWorkingFileMarkBytes + kMaxCardRecordBytes);
  WorkingFileScan scan = ScanWorkingFile(w);
  ASSERT_EQ(scan.live.size(), 1u);
  EXPECT_EQ(scan.live[0].textLength, kMaxTextBytes);
}

TEST_F(WorkingFileTest, OpeningOffersUnsavedChangesBeforeEmptyingTheWorkingFile) {
  OpenPeople();
  Store(st_, 0, "Adams\r\n99\r\n");
  // Kept because declining cuts the file back to its mark; writing these bytes back lets the same
  // changes be offered a second time.
  const std::string working = ReadBytes(st_.workingPath);
  // The user declines: the working file is emptied only then.
  answer_ = kAnswerNo;
  OpenCardfileState declined = Reopen();
  EXPECT_EQ(questions_, std::vector<unsigned>{kMsgRecoverQuestion});
  EXPECT_FALSE(declined.modified);
  EXPECT_EQ(ReadBytes(declined.workingPath).size(), kWorkingFileMarkBytes);
  // Offered again with the same bytes: this time accepted.
  WriteBytes(st_.workingPath, working);
  answer_ = kAnswerYes;
  OpenCardfileState taken = Reopen();
  EXPECT_TRUE(taken.modified);
  // Reading st_ here depends on the restored bytes, since its changed entry still points into the
  // working file.
  EXPECT_EQ(Cards(taken), Cards(st_));
  EXPECT_EQ(ReadBytes(taken.workingPath), working);
}

TEST_F(WorkingFileTest, RecoveryBringsBackTheLastStateOfEachCardByIdentity) {
  OpenPeople();
  // Rename the first Baker, change the second Baker twice, add a card, delete Clark.
  int baker = FindCardByName(st_.index, "Baker", kSortAscending);
  ASSERT_GE(baker, 0);
  // Taken before the rename, because "Zeta" sorts to the end and index 1 then belongs to another
  // card.
  const CardIdentity firstBaker = IdentityOf(st_.index[1]);
  Store(st_, 1, "Zeta\r\n2\r\n");
  int second = -1;
  // The sort in Store has shifted the cards, so the second Baker is looked up by stamp and serial;
  // its name alone would not tell it from a namesake.
  for (int i = 0; i < st_.CardCount(); ++i)
    if (IdentityOf(st_.index[i]) == CardIdentity{1600000002, 1}) second = i;
  ASSERT_GE(second, 0);
  Store(st_, second, "Baker\r\n33\r\n");
  for (int i = 0; i < st_.CardCount(); ++i)
    if (IdentityOf(st_.index[i]) == CardIdentity{1600000002, 1}) second = i;
  Store(st_, second, "Baker\r\n333\r\n", "typed last");
  CardIndexEntry fresh{};
  InitCardIndexEntry(fresh, 0, kEntryChanged);
  // The identity is chosen before the entry joins the index and must differ from those of the
  // existing cards, or recovery would take the new Baker for an old one.
  CardIdentity id = NewCardIdentity(st_);
  fresh.stamp = id.stamp;
  fresh.serial = id.serial;
  st_.index.push_back(fresh);
  Store(st_, st_.CardCount() - 1, "Baker\r\n5\r\n");  // a third Baker, new
  int clark = FindCardByName(st_.index, "Clark", kSortAscending);
  ASSERT_GE(clark, 0);
  // The tombstone has to be written while the entry still exists. Erasing Clark from the index
  // alone would leave no trace in the working file, and the next open would bring the card back
  // from the card file.
  ASSERT_EQ(WriteCardTombstone(st_, st_.index[clark]), 1);
  st_.index.erase(st_.index.begin() + clark);
  EXPECT_NE(firstBaker, id);

  OpenCardfileState back = Reopen();
  EXPECT_EQ(Cards(back), Cards(st_));
  // Four cards, plus the new Baker, minus Clark.
  EXPECT_EQ(back.CardCount(), 4);
  for (int i = 1; i < back.CardCount(); ++i)
    EXPECT_LE(CompareCardNames(IndexLineOf(back.index[i - 1]), IndexLineOf(back.index[i]), kSortAscending), 0);
}

TEST_F(WorkingFileTest, AStaleDuplicateLosesToTheLaterRecord) {
  OpenPeople();
  // A crash between writing the new record and superseding the old one leaves two live records.
  DiskFile w(st_.workingPath, DiskFile::Mode::ReadWrite);
  // A copy, so that st_ keeps its own entry. AppendCardRecord only adds a record and does not
  // supersede the earlier one, which is how both stay live.
  CardIndexEntry e = st_.index[0];
  ASSERT_EQ(AppendCardRecord(w, e, CardBody{"Adams\r\nold\r\n", "", {}}), 1);
  ASSERT_EQ(AppendCardRecord(w, e, CardBody{"Adams\r\nnew\r\n", "", {}}), 1);
  w.Close();
  OpenCardfileState back = Reopen();
  CardBody body;
  ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\nnew\r\n");
  // Both records carry the identity of Adams, so they must count as one changed card and not add a
  // fifth.
  EXPECT_EQ(back.CardCount(), 4);
}

TEST_F(WorkingFileTest, FieldNamesOnlyRecoverAsZeroCards) {
  OpenPeople();
  ASSERT_EQ(WriteFieldNames(st_, "Name\r\nPhone\r\nEmail\r\n"), 1);
  OpenCardfileState back = Reopen();
  EXPECT_EQ(back.CardCount(), 4);
  EXPECT_EQ(back.fieldCount, 3);
  // No card changed, yet the recovered names alone make the cardfile modified, so they still await
  // a save.
  EXPECT_TRUE(back.modified);
  std::string names;
  ASSERT_EQ(ReadFieldNames(back, names), 1);
  EXPECT_EQ(names, "Name\r\nPhone\r\nEmail\r\n");
}

TEST_F(WorkingFileTest, AnUnreadableWorkingFileRecoversNothingKeepsACopyAndSaysSo) {
  OpenPeople();
  Store(st_, 0, "Adams\r\n99\r\n");
  std::string w = ReadBytes(st_.workingPath);
  // The leading mark is overwritten along with the records.
  for (char& c : w) c = 0x42;  // no record left to read
  WriteBytes(st_.workingPath, w);
  std::vector<std::pair<unsigned, std::string>> shown;
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return 1;
  };
  OpenCardfileState back = Reopen();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, kMsgWorkingFileUnreadable);
  EXPECT_EQ(shown[0].second, st_.workingPath + ".damaged");
  EXPECT_EQ(ReadBytes(shown[0].second), w);
  // With nothing to recover there is no question to ask; the user gets only the message naming the
  // copy.
  EXPECT_TRUE(questions_.empty());
  EXPECT_FALSE(back.modified);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\n1\r\n");
}

// One damaged byte must not silently drop the records after it: what can be read comes back,
// the damaged file is kept whole beside the working file, and the message names that copy.
TEST_F(WorkingFileTest, DamageInTheWorkingFileKeepsTheRecordsAfterItAndACopy) {
  struct Case {
    const char* what;
    std::size_t at;  // from the start of Adams's superseded record
    char value;
  };
  // Offsets count from the record's marker byte. Value 0x10 at 1 + 11 lands in the high byte of
  // the length, making it at least 4096, far beyond the end of this small file. The offset -1
  // stands for byte 0 of the file, which lies before the record.
  const Case cases[] = {
      {"a superseded record's text length", 1 + 10, 0x07},
      {"a superseded record's length running past the end", 1 + 11, 0x10},
      {"a superseded record's marker", 0, 0x42},
      {"the mark that leads the file", static_cast<std::size_t>(-1), 0x42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPeople();
    Store(st_, 0, "Adams\r\n50\r\n", std::string(40, 'a'));
    // Read between the two stores: the second one supersedes this record and moves the entry's
    // offset on.
    const std::uint32_t superseded = st_.index[0].offset;
    Store(st_, 0, "Adams\r\n99\r\n");
    Store(st_, 3, "Clark\r\n98\r\n", "note");
    std::string w = ReadBytes(st_.workingPath);
    ASSERT_EQ(static_cast<int>(w[superseded]), kMarkCard + kMarkSuperseded);
    w[c.at == static_cast<std::size_t>(-1) ? 0 : superseded + c.at] = c.value;
    WriteBytes(st_.workingPath, w);
    std::vector<std::pair<unsigned, std::string>> shown;
    Services().showMessage = [&](unsigned id, const std::string& insert) {
      shown.emplace_back(id, insert);
      return 1;
    };
    answer_ = kAnswerYes;
    OpenCardfileState back = Reopen();
    // The handler refers to shown, which lives only for this pass, so it is taken out before the
    // pass ends.
    Services().showMessage = nullptr;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, kMsgWorkingFilePartlyDamaged);
    EXPECT_EQ(shown[0].second, st_.workingPath + ".damaged");
    EXPECT_EQ(ReadBytes(shown[0].second), w);
    std::map<std::string, std::string> texts;
    for (const auto& e : back.index) {
      CardBody body;
      ASSERT_EQ(ReadCardRecord(back, e, body), 1);
      // Texts are appended, so a card that came back twice would show two parts ending in ";" and
      // fail the comparison. The two Bakers do share a key, which is why only Adams and Clark are
      // checked.
      texts[e.line] += body.text + "|" + body.note + ";";
    }
    EXPECT_EQ(texts["Adams"], "Adams\r\n99\r\n|;");
    EXPECT_EQ(texts["Clark"], "Clark\r\n98\r\n|note;");
    EXPECT_EQ(back.CardCount(), 4);
    // Each pass expects exactly the ".damaged" name, so the copy is removed to free it for the
    // next one.
    RemoveFile(shown[0].second);
  }
}

// A working file written before marks were kept (no mark at its start) is still recovered.
TEST_F(WorkingFileTest, AWorkingFileWithoutAMarkIsStillRecovered) {
  OpenPeople();
  {
    DiskFile w(st_.workingPath, DiskFile::Mode::ReadWrite);
    // Cuts off the mark behind the back of the open state; the next record is then appended at
    // offset 0, as the check below confirms.
    ASSERT_TRUE(w.Truncate(0));
  }
  Store(st_, 0, "Adams\r\n99\r\n");
  ASSERT_EQ(st_.index[0].offset, 0u);
  answer_ = kAnswerYes;
  OpenCardfileState back = Reopen();
  EXPECT_TRUE(back.modified);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\n99\r\n");
}

// A save that fails at any step of its replace leaves the old card file and the working file
// as they were, and the unsaved changes can still be recovered from them.
TEST_F(WorkingFileTest, ASaveThatFailsAtAnyStepKeepsTheOldFileAndTheWorkingFile) {
  struct Case {
    sys::AtomicStep step;
    int nth;
  };
  for (const Case c : {Case{sys::AtomicStep::Write, 1}, Case{sys::AtomicStep::Sync, 1}, Case{sys::AtomicStep::Rename, 1}}) {
    // Packs step and count into one number for the failure text: the tens give the step, the last
    // digit the count.
    SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.nth);
    OpenPeople();
    Store(st_, 0, "Adams\r\n99\r\n", std::string(2000, 'n'));
    const std::string card = ReadBytes(path_), working = ReadBytes(st_.workingPath);
    // Folder listings come in no fixed order, so both are sorted before they are compared.
    auto entries = FolderEntries(dir_);
    std::sort(entries.begin(), entries.end());
    ClearLastMessage();
    sys::InjectAtomicFailureForTest(c.step, c.nth);
    EXPECT_EQ(CardFileSave(st_, path_), 0);
    // Switched off before the reopen, so that recovery runs without a failure waiting for it.
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    EXPECT_EQ(LastMessage(), kMsgWriteFailed);
    EXPECT_EQ(ReadBytes(path_), card);
    EXPECT_EQ(ReadBytes(st_.workingPath), working);
    auto after = FolderEntries(dir_);
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, entries) << "no temporary file is left";
    answer_ = kAnswerYes;
    OpenCardfileState back = Reopen();
    CardBody body;
    ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
    EXPECT_EQ(body.text, "Adams\r\n99\r\n");
  }
}

TEST_F(WorkingFileTest, ATornLastRecordKeepsTheRecordsBeforeIt) {
  OpenPeople();
  Store(st_, 0, "Adams\r\n99\r\n");
  const std::size_t whole = ReadBytes(st_.workingPath).size();
  Store(st_, 3, "Clark\r\n98\r\n", std::string(500, 'n'));
  std::string w = ReadBytes(st_.workingPath);
  // Clark's note alone is 500 bytes, so 100 bytes past the first record always falls inside the
  // second.
  w.resize(whole + 100);  // the second record cut short
  WriteBytes(st_.workingPath, w);
  DiskFile f(st_.workingPath, DiskFile::Mode::Read);
  WorkingFileScan scan = ScanWorkingFile(f);
  EXPECT_EQ(scan.status, WorkingFileScan::Status::DamagedTail);
  ASSERT_EQ(scan.live.size(), 1u);
  EXPECT_STREQ(scan.live[0].line, "Adams");
}

TEST_F(WorkingFileTest, ARewriteIsAllOrNothingAcrossACrash) {
  OpenPeople();
  // Compared with the mark's size below, which shows that the file held no records before the
  // batch; whatever a scan finds afterwards comes from the reorder.
  const std::uint64_t before = ReadBytes(st_.workingPath).size();
  // Returns one entry for each field on success and an empty map on failure.
  auto map = ReorderCardFields(st_, {1, 0});
  ASSERT_EQ(map.size(), 2u);
  std::string w = ReadBytes(st_.workingPath);
  // Without its commit record the batch is not applied: cards and names stay as they were.
  ASSERT_EQ(static_cast<int>(w[w.size() - kBatchCommitBytes]), kMarkBatchCommit);
  // The commit record is the last thing in the batch, so cutting its bytes imitates a crash just
  // before the rewrite was complete. The card and name records are still there but must not count.
  std::string cut = w.substr(0, w.size() - kBatchCommitBytes);
  WriteBytes(st_.workingPath, cut);
  {
    DiskFile f(st_.workingPath, DiskFile::Mode::Read);
    WorkingFileScan scan = ScanWorkingFile(f);
    EXPECT_TRUE(scan.live.empty());
    EXPECT_FALSE(scan.locator.has_value());
  }
  EXPECT_EQ(before, kWorkingFileMarkBytes);
  // With it, the reordered cards and names come back together.
  WriteBytes(st_.workingPath, w);
  OpenCardfileState back = Reopen();
  std::string names;
  ASSERT_EQ(ReadFieldNames(back, names), 1);
  EXPECT_EQ(names, "Phone\r\nName\r\n");
  EXPECT_EQ(Cards(back), Cards(st_));
  CardBody body;
  ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
  EXPECT_EQ(body.text, "1\r\nAdams\r\n");
}

TEST_F(WorkingFileTest, ReorderTreatsAMissingLineAsAnEmptyField) {
  Fixture f;
  f.fieldNames = "A\r\nB\r\nC\r\n";
  // The first card has one line for three fields, the second one line more than there are fields.
  f.cards = {{"a\r\n", "", {}, 0, 1600000001, "a"}, {"x\r\ny\r\nz\r\nfree text\r\n", "", {}, 0, 1600000002, "x"}};
  path_ = Path("short.hcf");
  WriteBytes(path_, BuildCardFile(f));
  InitCardFileState(st_);
  ASSERT_EQ(CardFileOpen(st_, path_, false), 1);
  st_.header.phoneField = 2;
  // Each position names the old field that moves there, so {2, 0, 1} turns A, B, C into C, A, B.
  auto map = ReorderCardFields(st_, {2, 0, 1});
  ASSERT_EQ(map.size(), 3u);
  // Field references follow the move: old field 2 now stands at position 0.
  EXPECT_EQ(st_.header.phoneField, 0);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st_, st_.index[0], body), 1);
  // Old field 2 is missing and becomes an empty line, then comes "a", then the empty old field 1.
  EXPECT_EQ(body.text, "\r\na\r\n\r\n");
  ASSERT_EQ(ReadCardRecord(st_, st_.index[1], body), 1);
  // The line beyond the three fields belongs to none of them and stays at the end.
  EXPECT_EQ(body.text, "z\r\nx\r\ny\r\nfree text\r\n");
  std::string names;
  ASSERT_EQ(ReadFieldNames(st_, names), 1);
  EXPECT_EQ(names, "C\r\nA\r\nB\r\n");
}

TEST_F(WorkingFileTest, AFailedRewriteChangesNothing) {
  OpenPeople();
  Store(st_, 0, "Adams\r\n7\r\n");
  const std::string working = ReadBytes(st_.workingPath);
  const auto index = st_.index;
  // The bad card is the third, so a rewrite that applied its changes card by card would already
  // have altered two.
  st_.index[2].offset = 0xFFFFFF00u;  // this card's body cannot be read
  // Copied after the offset was spoilt, because this is the state the failed call must leave
  // behind.
  auto damagedIndex = st_.index;
  EXPECT_TRUE(ReorderCardFields(st_, {1, 0}).empty());
  EXPECT_EQ(ReadBytes(st_.workingPath), working);
  EXPECT_EQ(0, std::memcmp(st_.index.data(), damagedIndex.data(), 64 * index.size()));
  std::string names;
  ASSERT_EQ(ReadFieldNames(st_, names), 1);
  EXPECT_EQ(names, "Name\r\nPhone\r\n");
}

TEST_F(WorkingFileTest, LayoutItemsGoToTheWorkingFileAndAreSaved) {
  OpenPeople();
  std::vector<std::uint8_t> item(700, 0x5A);
  // The append works on a copy of the block, which is put into st_ only once the item has been
  // written.
  CardLayoutBlock block = st_.layout;
  block.layouts[0] = 2;
  ASSERT_EQ(AppendCardLayoutItem(st_, nullptr, block, item), 1);
  st_.layout = block;
  // The unary plus makes a copy, since a reference cannot be bound to a packed field.
  EXPECT_EQ(+st_.layout.flags, kBlockInWorkingFile);
  std::vector<std::uint8_t> back;
  ASSERT_EQ(ReadCardLayoutItem(st_, nullptr, st_.layout, back), 1);
  EXPECT_EQ(back, item);
  ASSERT_EQ(CardFileSave(st_, path_), 1);
  OpenCardfileState again = Reopen();
  ASSERT_EQ(ReadCardLayoutItem(again, nullptr, again.layout, back), 1);
  EXPECT_EQ(back, item);
  EXPECT_EQ(again.layout.layouts[0], 2);
}

TEST_F(WorkingFileTest, ANewCardBookStartsEmptyWithItsTemplateFields) {
  OpenCardfileState st;
  // No InitCardFileState comes first: NewCardBook sets up the state itself, including the single
  // placeholder entry.
  ASSERT_EQ(NewCardBook(st, "Name\r\nPhone\r\nCity\r\n"), 1);
  EXPECT_EQ(st.path, "");
  EXPECT_EQ(st.CardCount(), 1);
  EXPECT_TRUE(st.index[0].flags & kEntryPlaceholder);
  EXPECT_EQ(st.fieldCount, 3);
  EXPECT_EQ(st.IndexDefinition(), "Name, Phone, City");
  CardIndexEntry& e = st.index[0];
  // Assigning the flags drops the placeholder flag; with it, the card would go on reading as empty
  // text whatever was stored.
  e.flags = kEntryChanged;
  ASSERT_EQ(RebuildCardIndexLine(st, e, "Ann\r\n12\r\nRome\r\n"), 1);
  EXPECT_STREQ(e.line, "Ann, 12, Rome");
  ASSERT_EQ(WriteCardRecord(st, e, CardBody{"Ann\r\n12\r\nRome\r\n", "", {}}), 1);
  // Saved under a name, it becomes an ordinary cardfile and its names read back from the file.
  ASSERT_EQ(CardFileSave(st, Path("new.hcf")), 1);
  DiskFile saved(Path("new.hcf"), DiskFile::Mode::Read);
  std::string names;
  ASSERT_EQ(ReadSavedFieldNames(saved, names), 1);
  EXPECT_EQ(names, "Name\r\nPhone\r\nCity\r\n");
  // Saving under a name must leave no working file behind for the empty path.
  EXPECT_FALSE(Exists(WorkingFilePath("")));
}

TEST_F(WorkingFileTest, TwoCardsMadeInOneSecondUnderOneNameBothComeBack) {
  OpenPeople();
  for (int i = 0; i < 2; ++i) {
    CardIndexEntry e{};
    InitCardIndexEntry(e, 0, kEntryChanged);
    st_.index.push_back(e);
    Store(st_, st_.CardCount() - 1, "Twin\r\n" + std::to_string(i) + "\r\n");
  }
  OpenCardfileState back = Reopen();
  // The test gives these entries no identity of its own. They must still end up with different
  // ones, as recovery would otherwise merge them and find five cards.
  EXPECT_EQ(back.CardCount(), 6);
  EXPECT_EQ(Cards(back), Cards(st_));
}

TEST_F(WorkingFileTest, PackedRecordsIncludingTheLargestOneScanBackWhole) {
  OpenPeople();
  DiskFile w(st_.workingPath, DiskFile::Mode::ReadWrite);
  std::vector<CardIndexEntry> entries;
  {
    CardRecordPacker packer(w);
    for (int i = 0; i < 300; ++i) {
      CardIndexEntry e{};
      // Marks cards 0, 7, 14 and so on; card 7 is checked after the scan.
      InitCardIndexEntry(e, 0, i % 7 ? 0 : kEntryMarked);
      SetIndexLine(e, "Card " + std::to_string(i));
      CardBody body{"Card " + std::to_string(i) + "\r\n", std::string(i == 150 ? 30000 : i, 'n'), {}};
      // One oversized card in the middle shows that the records after it are still found where
      // they belong.
      if (i == 150) {
        body.text = std::string(6000, 't');
        body.items.assign(250, 9);
        e.itemCount = 250;
      }
      ASSERT_TRUE(packer.Pack(e, body));
      entries.push_back(e);
    }
    // Without the flush, records still held by the packer would be missing from the scan of w.
    ASSERT_TRUE(packer.Flush());
  }
  std::vector<CardIndexEntry> again = entries;
  // Works out the offsets from the entries' lengths alone, starting behind the mark; they must
  // agree with where the packer really put the records.
  AssignRecordOffsets(again, again.size(), kWorkingFileMarkBytes);  // the records follow the mark
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(again[i].offset, entries[i].offset);
  WorkingFileScan scan = ScanWorkingFile(w);
  EXPECT_EQ(scan.status, WorkingFileScan::Status::Ok);
  ASSERT_EQ(scan.live.size(), 300u);
  EXPECT_EQ(scan.live[150].textLength, kMaxTextBytes);
  EXPECT_EQ(scan.live[150].noteLength, kMaxNoteBytes);
  EXPECT_EQ(scan.live[7].flags, kEntryInWorkingFile | kEntryMarked);  // the mark is kept
  CardBody body;
  ASSERT_EQ(ReadCardRecordFrom(st_, w, entries[299], body), 1);
  EXPECT_EQ(body.note, std::string(299, 'n'));
  // Comes last because it writes the index into the same file that holds the records.
  ASSERT_EQ(WriteCardIndexChunks(w, 0, entries, entries.size()), 1);
  std::vector<CardIndexEntry> read;
  ASSERT_EQ(ReadCardIndexChunks(w, 0, read, entries.size()), 1);
  EXPECT_EQ(0, std::memcmp(read.data(), entries.data(), 64 * entries.size()));
}

TEST_F(WorkingFileTest, AStoredTextIsReadUpToItsDateStamp) {
  OpenPeople();
  // 0x7F begins the stamp. The literal is split because the digits after \x7f would otherwise be
  // read as part of the hex escape.
  ASSERT_EQ(WriteCardRecord(st_, st_.index[0], CardBody{"Adams\r\n1\r\n\x7f" "1700000000", "", {}}), 1);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st_, st_.index[0], body), 1);
  EXPECT_EQ(body.text, "Adams\r\n1\r\n");
}

TEST_F(WorkingFileTest, FieldNamesThatCannotBeReadAreReportedAsSuch) {
  OpenPeople();
  st_.locator.offset = 0x7FFFFFF0;  // past the end of the card file
  CardIndexEntry e = st_.index[0];
  ClearLastMessage();
  EXPECT_EQ(RebuildCardIndexLine(st_, e, "Zed\r\n1\r\n"), 0);
  EXPECT_EQ(LastMessage(), kMsgFieldNamesUnreadable);
  // The failed rebuild must leave the old index line in place rather than a half-built one.
  EXPECT_STREQ(e.line, "Adams");
}

// The mark is a superseded field-name record, which every reader of working files steps over:
// marker 5, u16 length 32, the tag, then the saved file's size, time and digest.
TEST_F(WorkingFileTest, AnOpenedCardfilesWorkingFileStartsWithTheMarkOfItsSavedFile) {
  OpenPeople();
  const std::string w = ReadBytes(st_.workingPath);
  // One marker byte, two length bytes and 32 bytes of content: the tag, size, time and digest take
  // 8 bytes each, so they start at 3, 11, 19 and 27.
  ASSERT_EQ(w.size(), 35u);
  EXPECT_EQ(static_cast<int>(w[0]), 5);
  EXPECT_EQ(GetLE<std::uint16_t>(w, 1), 32);
  EXPECT_EQ(w.substr(3, 8), "HVWMARK1");
  EXPECT_EQ(GetLE<std::uint64_t>(w, 11), ReadBytes(path_).size());
  struct stat info{};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // The time is the card file's modification time in nanoseconds since 1970.
  EXPECT_EQ(GetLE<std::int64_t>(w, 19), static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
  // Records follow it, and a scan takes the mark for no field names.
  Store(st_, 0, "Adams\r\n99\r\n");
  EXPECT_EQ(st_.index[0].offset, 35u);
  DiskFile f(st_.workingPath, DiskFile::Mode::Read);
  WorkingFileScan scan = ScanWorkingFile(f);
  EXPECT_EQ(scan.status, WorkingFileScan::Status::Ok);
  EXPECT_FALSE(scan.locator.has_value());
  EXPECT_EQ(scan.live.size(), 1u);
}

// When the copy that keeps a working file's changes aside cannot be made (a full disk, a
// read-only folder), the working file is the only copy of them: the open leaves it exactly as
// it was, opens the cardfile read-only, names the working file to the user, and nothing later
// in the run (a close, a save elsewhere) removes it.
TEST_F(WorkingFileTest, AWorkingFileThatCannotBeCopiedAsideIsNeverEmptied) {
  enum class Kind { Stale, Damaged, Unreadable };
  struct Case {
    const char* what;
    Kind kind;
    sys::AtomicStep step;
    unsigned firstMessage;
  };
  const Case cases[] = {
      {"made before the last save, disk full", Kind::Stale, sys::AtomicStep::Write, kMsgWorkingFileNotKeptAside},
      {"made before the last save, rename refused", Kind::Stale, sys::AtomicStep::Rename, kMsgWorkingFileNotKeptAside},
      {"partly damaged, changes declined", Kind::Damaged, sys::AtomicStep::Sync, kMsgWorkingFilePartlyDamaged},
      {"unreadable", Kind::Unreadable, sys::AtomicStep::Write, kMsgWorkingFileUnreadable},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case, because the pass before deliberately leaves its working file in
    // place.
    path_ = Path("people" + std::to_string(++n) + ".hcf");
    WriteBytes(path_, BuildCardFile(People()));
    InitCardFileState(st_);
    ASSERT_EQ(CardFileOpen(st_, path_, false), 1);
    Store(st_, 0, "Adams\r\n99\r\n");
    std::string w = ReadBytes(st_.workingPath);
    if (c.kind == Kind::Stale) {
      Fixture saved = People();
      // The rewritten card file no longer matches the mark in the working file, which makes the
      // changes stale.
      saved.saved += 60;  // another save of the card file since the working file was made
      WriteBytes(path_, BuildCardFile(saved));
    } else if (c.kind == Kind::Damaged) {
      // Spoils only the leading mark; the record of Adams behind it stays readable.
      w[0] = 0x42;
    } else {
      for (char& ch : w) ch = 0x42;
    }
    WriteBytes(st_.workingPath, w);

    std::vector<std::pair<unsigned, std::string>> shown;
    Services().showMessage = [&](unsigned id, const std::string& insert) {
      shown.emplace_back(id, insert);
      return 1;
    };
    answer_ = kAnswerNo;
    sys::InjectAtomicFailureForTest(c.step);
    OpenCardfileState back;
    InitCardFileState(back);
    EXPECT_EQ(CardFileOpen(back, path_, false), 1);
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    Services().showMessage = nullptr;

    EXPECT_EQ(ReadBytes(st_.workingPath), w) << "the working file was changed";
    EXPECT_TRUE(back.readOnly);
    ASSERT_EQ(shown.size(), 2u);
    // With no copy made, the message names the working file itself and not an ".older" or
    // ".damaged" file.
    EXPECT_EQ(shown[0], std::make_pair(c.firstMessage, st_.workingPath));
    EXPECT_EQ(shown[1], std::make_pair(static_cast<unsigned>(kMsgOpenedReadOnlyToKeepChanges), st_.workingPath));
    for (const char* aside : {".older", ".damaged"}) EXPECT_FALSE(Exists(st_.workingPath + aside));
    CardBody body;
    ASSERT_EQ(ReadCardRecord(back, back.index[0], body), 1);
    // This is the saved text; the unsaved 99 stays in the working file only.
    EXPECT_EQ(body.text, "Adams\r\n1\r\n");

    // Closing the program, or saving the cardfile under a new name, leaves it too.
    DeleteWorkingFileOf(path_);
    // Read-only protects the original name; writing to another path must still work.
    ASSERT_EQ(CardFileSave(back, Path("elsewhere" + std::to_string(n) + ".hcf")), 1);
    EXPECT_EQ(ReadBytes(st_.workingPath), w);
  }
}
