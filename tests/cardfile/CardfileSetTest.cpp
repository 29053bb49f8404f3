/*
 * Checks the lists that carry a set of cardfiles from one run to the next: the set itself, the
 * cardfiles with unsaved changes, the open cardfiles and the older list format. Several tests
 * build or read the list files byte by byte, so they pin down record sizes and offsets as well as
 * behaviour. A restart is imitated by letting the states go out of scope, calling
 * ForgetRecoveryList to drop the list held in memory, and loading into a fresh CardfileSet.
 * Changes that were stored but not saved then have to come back from the working files.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/AtomicFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

class CardfileSetTest : public CardTest {
 protected:
  // Every cardfile made here has the same single card, so tests tell them apart by path; those
  // that need other contents build their own Fixture.
  std::string MakeCardfile(const std::string& name) {
    Fixture f;
    f.cards = {{"Ann\r\n1\r\n", "", {}, 0, 1600000001, "Ann"}};
    std::string path = Path(name);
    WriteBytes(path, BuildCardFile(f));
    return path;
  }
};

TEST_F(CardfileSetTest, PathsEqualComparesCanonicalFormsAndKeepsWhatWasTyped) {
  std::string a = MakeCardfile("Cards.hcf");
  ::mkdir(Path("sub").c_str(), 0755);
  // The folder sub was made above, so the detour through it leads back to the same file.
  EXPECT_TRUE(PathsEqual(a, Path("sub/../Cards.hcf")));
  EXPECT_TRUE(PathsEqual(a, Path("CARDS.HCF")));  // the file on disk is found whatever the case
  EXPECT_FALSE(PathsEqual(a, Path("Cards2.hcf")));
  EXPECT_TRUE(PathsEqual("", ""));
  // An empty path, which stands for the untitled cardfile, equals another empty path but not a
  // named one.
  EXPECT_FALSE(PathsEqual(a, ""));
}

TEST_F(CardfileSetTest, AShareNameMapsOnlyAtASeparator) {
  ::mkdir(Path("mnt").c_str(), 0755);
  std::string local = Path("mnt/cards.hcf");
  WriteBytes(local, "x");
  SetNetworkDriveTable({{Path("mnt"), "//server/share"}});
  EXPECT_TRUE(PathsEqual("//server/share/cards.hcf", local));
  EXPECT_TRUE(PathsEqual("//SERVER/Share/cards.hcf", local));
  // Replacing the bare prefix //server/share would turn the left path into mnt plus "d/cards.hcf",
  // which is exactly the right one. The match must therefore end at a separator.
  EXPECT_FALSE(PathsEqual("//server/shared/cards.hcf", Path("mntd/cards.hcf")));
  EXPECT_FALSE(PathsEqual("//server/shareX/cards.hcf", local));
}

TEST_F(CardfileSetTest, RecoveryListHoldsEachPathOnceAndMoreThan248InUtf8) {
  // 299 listed paths from an earlier run (every rewrite syncs the disk, so they are laid out
  // here), then one more added: the list's size passes what 16 bits can count in bytes.
  std::vector<std::string> paths;
  // The list is a 2-byte count followed by 264 bytes for each path. 248 paths take 2 + 248 * 264 =
  // 65474 bytes, which still fits in 16 bits; 299 take 78938, which does not.
  std::string bytes(2 + 299 * 264u, '\0');
  PutLE<std::uint16_t>(bytes, 0, 299);
  for (int i = 0; i < 300; ++i) {
    paths.push_back(MakeCardfile("Karte-\xC3\xA4" + std::to_string(i) + ".hcf"));
    // The buffer starts as zeros, so the rest of each 264-byte slot ends the path. The 300th path
    // gets its file here but stays out of the list until it is added below.
    if (i < 299) std::memcpy(bytes.data() + 2 + 264 * i, paths[i].data(), paths[i].size());
  }
  WriteBytes(DataFolderFilePath(kStrRecoveryListFile), bytes);
  CardfileSet set;
  ASSERT_EQ(LoadRecoveryList(set), 1);
  EXPECT_EQ(set.records.size(), 299u);
  AddRecoveryPath(paths[299]);
  // The literal is split because a 7 right after \xA4 would be read as part of the hex escape.
  AddRecoveryPath(Path("KARTE-\xC3\xA4" "7.hcf"));  // the same file in other letters
  AddRecoveryPath(paths[3]);
  bytes = ReadBytes(DataFolderFilePath(kStrRecoveryListFile));
  // Of the three adds only the first is new, so the count goes from 299 to 300; the other two name
  // paths[7] and paths[3] again.
  ASSERT_EQ(bytes.size(), 2 + 300 * 264u);
  EXPECT_EQ(GetLE<std::uint16_t>(bytes, 0), 300);
  // Reading from the slot's start as a C string stops at the first zero, which leaves the path
  // without its padding.
  EXPECT_EQ(std::string(bytes.data() + 2 + 264 * 299), paths[299]);
  RemoveRecoveryPath(paths[0]);
  // Drops the list in memory, so the load below has to read the file that the removal rewrote.
  ForgetRecoveryList();
  CardfileSet again;
  ASSERT_EQ(LoadRecoveryList(again), 1);
  ASSERT_EQ(RecoveryList().size(), 299u);
  // Removing the first path moves the others up by one and keeps their order: paths[1] is now at 0
  // and paths[299] at 298.
  EXPECT_EQ(RecoveryList()[0], paths[1]);
  EXPECT_EQ(RecoveryList()[298], paths[299]);
}

TEST_F(CardfileSetTest, OpenCardfileListAddsRenamesAndRemoves) {
  std::string a = MakeCardfile("a.hcf"), b = MakeCardfile("b.hcf"), c = MakeCardfile("c.hcf");
  // The last argument picks the action: 1 adds the first path, 0 puts the second path in the place
  // of the first, and -1 removes the first.
  UpdateOpenCardfileList(a, "", 1);
  UpdateOpenCardfileList(b, "", 1);
  // Adding a again neither repeats it nor moves it behind b.
  UpdateOpenCardfileList(a, "", 1);
  EXPECT_EQ(ReadOpenCardfileList(), (std::vector<std::string>{a, b}));
  UpdateOpenCardfileList(a, c, 0);
  EXPECT_EQ(ReadOpenCardfileList(), (std::vector<std::string>{c, b}));
  UpdateOpenCardfileList(c, "", -1);
  EXPECT_EQ(ReadOpenCardfileList(), (std::vector<std::string>{b}));
  // The file starts with a 4-byte count, which must follow the removal down to 1.
  EXPECT_EQ(GetLE<std::uint32_t>(ReadBytes(DataFolderFilePath(kStrOpenListFile)), 0), 1u);
}

TEST_F(CardfileSetTest, TheSetSurvivesARunWithoutTheUntitledCardfile) {
  std::string a = MakeCardfile("a.hcf"), b = MakeCardfile("b.hcf"), gone = MakeCardfile("gone.hcf");
  CardfileSet set;
  // The empty path makes the second entry the untitled cardfile, so the set holds a, untitled, b
  // and gone at indexes 0 to 3.
  for (const auto& p : {a, std::string(), b, gone}) {
    OpenCardfileState st;
    InitCardFileState(st);
    st.path = p;
    ASSERT_GE(AddCurrentCardfileToSet(set, st), 0);
  }
  EXPECT_EQ(FindCardfileInSet(set, ""), 1);
  EXPECT_FALSE(NoUntitledCardfile(set));
  set.current = 2;
  ASSERT_EQ(SaveCardfileSetList(set), 1);
  const std::string bytes = ReadBytes(DataFolderFilePath(kStrCardfileListFile));
  // A 4-byte header and 1662 bytes for each cardfile; the untitled one is not written, so four
  // records in memory become three on disk.
  ASSERT_EQ(bytes.size(), 4 + 3 * 1662u);
  EXPECT_EQ(GetLE<std::int16_t>(bytes, 2), 1);  // b moved down one place
  // Changes what the next load finds: gone.hcf has to be left out, extra.hcf comes in from the
  // list of open cardfiles, and a, which is in both lists, must appear once.
  RemoveFile(gone);
  UpdateOpenCardfileList(MakeCardfile("extra.hcf"), "", 1);
  UpdateOpenCardfileList(a, "", 1);
  CardfileSet next;
  ASSERT_EQ(LoadCardfileSetList(next), 1);
  ASSERT_EQ(next.records.size(), 3u);
  EXPECT_EQ(next.records[0].path, a);
  EXPECT_EQ(next.records[1].path, b);
  EXPECT_EQ(next.records[2].path, Path("extra.hcf"));
  // The current index still means b after gone.hcf was dropped and extra.hcf was put at the end.
  EXPECT_EQ(next.current, 1);
}

TEST_F(CardfileSetTest, WithoutAnyListTheSettingsOrAnUntitledCardfileStart) {
  std::string a = MakeCardfile("a.hcf");
  CardfileSet set;
  ASSERT_EQ(LoadCardfileSetList(set), 1);
  ASSERT_EQ(set.records.size(), 1u);
  EXPECT_EQ(set.records[0].flags, kSetRecordUntitled);
  // The setting holds paths separated by commas. The first file does not exist and is skipped, and
  // the untitled record from the load before does not stay in the set.
  const std::string setting = Path("missing.hcf") + "," + a;
  ASSERT_TRUE(IntlWriteStringSetting(CardResources(), kSettingSectionCardfile, kSettingKeyCardfileList, setting.c_str()));
  ASSERT_EQ(LoadCardfileSetList(set), 1);
  ASSERT_EQ(set.records.size(), 1u);
  EXPECT_EQ(set.records[0].path, a);
}

TEST_F(CardfileSetTest, OlderListPathsAreConvertedFromTheOemPage) {
  std::string name = "caf\xC3\xA9.hcf";
  std::string a = MakeCardfile(name);
  std::string oem = Path("caf\x82.hcf");  // the same name in the OEM page
  // The older list has a 4-byte header and 1105 bytes for each cardfile, with the path 59 bytes
  // into the record, so here it starts at byte 63. The zeros behind it end the path.
  std::string bytes(4 + 1105, '\0');
  PutLE<std::uint16_t>(bytes, 0, 1);
  std::memcpy(bytes.data() + 4 + 59, oem.data(), oem.size());
  WriteBytes(DataFolderFilePath(kStrOlderListFile), bytes);
  CardfileSet set;
  ASSERT_EQ(LoadCardfileSetList(set), 1);
  ASSERT_EQ(set.records.size(), 1u);
  // The path has to come back in UTF-8, equal to the one the file was made with.
  EXPECT_EQ(set.records[0].path, a);
}

TEST_F(CardfileSetTest, RecoveryAtStartUpMergesListedCardfilesAndTheUntitledOne) {
  std::string a = MakeCardfile("a.hcf");
  {
    // Plays the run that was cut short: both cardfiles get a card stored, neither is saved, and
    // the states are gone at the end of the block.
    OpenCardfileState st;
    InitCardFileState(st);
    ASSERT_EQ(CardFileOpen(st, a, false), 1);
    ASSERT_EQ(WriteCardRecord(st, st.index[0], CardBody{"Ann\r\n2\r\n", "changed", {}}), 1);
    ListCardfileForRecovery(a);
    OpenCardfileState untitled;
    InitCardFileState(untitled);
    // An empty path gives the untitled cardfile its working file, which has to be there before its
    // card is written.
    EnsureWorkingFile(untitled, "");
    ASSERT_EQ(WriteCardRecord(untitled, untitled.index[0], CardBody{"Bob\r\n", "", {}}), 1);
    ListCardfileForRecovery("");
  }
  ForgetRecoveryList();
  CardfileSet set;
  LoadCardfileSetList(set);
  OpenCardfileState st;
  InitCardFileState(st);
  // One Yes to all must cover both listed cardfiles, which is why a single question is expected.
  answer_ = kAnswerYesToAll;
  ASSERT_EQ(RecoverUnsavedCardChanges(set, st), 1);
  EXPECT_EQ(questions_.size(), 1u);
  int na = FindCardfileInSet(set, a), nu = FindCardfileInSet(set, "");
  ASSERT_GE(na, 0);
  ASSERT_GE(nu, 0);
  ASSERT_TRUE(set.records[na].state.has_value());
  CardBody body;
  ASSERT_EQ(ReadCardRecord(*set.records[na].state, set.records[na].state->index[0], body), 1);
  EXPECT_EQ(body.note, "changed");
  // The recovered text is not in a.hcf yet, so the state has to count as modified or the change
  // could be lost on closing.
  EXPECT_TRUE(set.records[na].state->modified);
  const auto& u = *set.records[nu].state;
  ASSERT_EQ(u.CardCount(), 1);
  ASSERT_EQ(ReadCardRecord(u, u.index[0], body), 1);
  EXPECT_EQ(body.text, "Bob\r\n");
}

// A killed program whose untitled cardfile held only the fields every new cardfile starts with
// asks nothing at the next start; once a card was added there, it offers it back.
TEST_F(CardfileSetTest, AnUntouchedUntitledCardfileIsNotOfferedForRecovery) {
  for (const bool addCard : {false, true}) {
    SCOPED_TRACE(addCard ? "a card added" : "nothing made");
    // Clears what the first round left, both the list in memory and the untitled working file, so
    // the second round starts from nothing as well.
    ForgetRecoveryList();
    std::remove(WorkingFilePath("").c_str());
    {
      CardfileSet set;
      OpenCardfileState st;
      InitCardFileState(st);
      ASSERT_EQ(OpenCardfileSetAtStart(set, st, ""), 1);
      // Without starting fields the untouched cardfile would be empty, and the round with no card
      // would not test the case it is meant for.
      ASSERT_GT(st.fieldCount, 0) << "a new cardfile starts with fields";
      if (addCard) {
        ASSERT_EQ(WriteCardRecord(st, st.index[0], CardBody{"Bob\r\n", "", {}}), 1);
      }
      // The untitled cardfile is listed in both rounds, so being listed is not enough for a
      // question; what its working file holds decides.
      ListCardfileForRecovery("");
    }  // killed: nothing closed
    questions_.clear();
    CardfileSet set;
    LoadCardfileSetList(set);
    OpenCardfileState st;
    InitCardFileState(st);
    answer_ = kAnswerYes;
    RecoverUnsavedCardChanges(set, st);
    EXPECT_EQ(questions_.size(), addCard ? 1u : 0u);
  }
}

// A recovery merges only the cardfiles listed with changes; the set's current cardfile is
// opened as well, so that it holds its cards from the start and not only once a view shows it.
TEST_F(CardfileSetTest, AfterRecoveringAnotherCardfileTheCurrentOneIsOpenWithItsCards) {
  Fixture f;
  // Two cards here against one in other.hcf, so the card count at the end shows which cardfile was
  // opened.
  f.cards = {{"Ann\r\n1\r\n", "", {}, 0, 1600000001, "Ann"}, {"Bob\r\n2\r\n", "", {}, 0, 1600000001, "Bob"}};
  const std::string current = Path("current.hcf");
  WriteBytes(current, BuildCardFile(f));
  const std::string other = MakeCardfile("other.hcf");
  {
    OpenCardfileState st;
    InitCardFileState(st);
    ASSERT_EQ(CardFileOpen(st, other, false), 1);
    ASSERT_EQ(WriteCardRecord(st, st.index[0], CardBody{"Ann\r\n2\r\n", "changed", {}}), 1);
    ListCardfileForRecovery(other);
    CardfileSet saved;
    saved.records.push_back({0, current, std::nullopt});
    saved.records.push_back({0, other, std::nullopt});
    ASSERT_EQ(SaveCardfileSetList(saved), 1);
  }
  ForgetRecoveryList();
  CardfileSet set;
  LoadCardfileSetList(set);
  OpenCardfileState st;
  InitCardFileState(st);
  answer_ = kAnswerYes;
  ASSERT_EQ(OpenCardfileSetAtStart(set, st, ""), 1);
  // Only other.hcf was listed with changes, so opening the current cardfile must not ask anything.
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_EQ(st.path, current);
  EXPECT_TRUE(st.hasCards);
  EXPECT_EQ(st.CardCount(), 2);
  const int n = FindCardfileInSet(set, other);
  ASSERT_GE(n, 0);
  // The recovered cardfile is not the one shown, so its state has to be held in its set record.
  ASSERT_TRUE(set.records[n].state.has_value());
  EXPECT_TRUE(set.records[n].state->modified) << "the recovered changes stay";
}

TEST_F(CardfileSetTest, StoringListsTheCardfileForRecoveryAndSavingUnlistsIt) {
  std::string a = MakeCardfile("a.hcf");
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, a, false), 1);
  // Opening a cardfile does not list it; the first stored card does, without a call from the test.
  EXPECT_TRUE(RecoveryList().empty());
  ASSERT_EQ(WriteCardRecord(st, st.index[0], CardBody{"Ann\r\n9\r\n", "", {}}), 1);
  ASSERT_EQ(RecoveryList().size(), 1u);
  EXPECT_EQ(RecoveryList()[0], a);
  ASSERT_EQ(CardFileSave(st, a), 1);
  EXPECT_TRUE(RecoveryList().empty());
  // The count in the file must be 0 too, or the next start would offer a cardfile that was already
  // saved.
  EXPECT_EQ(GetLE<std::uint16_t>(ReadBytes(DataFolderFilePath(kStrRecoveryListFile)), 0), 0);
}

TEST_F(CardfileSetTest, ALayoutIsCopiedIntoAnotherCardfilesWorkingFile) {
  Fixture f;
  f.layoutItem = {4, 5, 6, 7};
  f.layouts[2] = 3;
  f.cards = {{"Ann\r\n", "", {}, 0, 1600000001, "Ann"}};
  WriteBytes(Path("from.hcf"), BuildCardFile(f));
  OpenCardfileState from;
  InitCardFileState(from);
  ASSERT_EQ(CardFileOpen(from, Path("from.hcf"), false), 1);
  OpenCardfileState to;
  ASSERT_EQ(NewCardBook(to), 1);
  ASSERT_EQ(CopyCardLayout(from, to), 1);
  EXPECT_EQ(to.layout.layouts[2], 3);
  std::vector<std::uint8_t> item;
  // Reading the item through the target shows that its bytes came along with the layout numbers.
  ASSERT_EQ(ReadCardLayoutItem(to, nullptr, to.layout, item), 1);
  EXPECT_EQ(item, f.layoutItem);
}

TEST_F(CardfileSetTest, AFailedRewriteOfTheRecoveryListKeepsTheOldListAndSaysSo) {
  const std::string a = MakeCardfile("a.hcf"), b = MakeCardfile("b.hcf");
  AddRecoveryPath(a);
  const std::string listed = ReadBytes(DataFolderFilePath(kStrRecoveryListFile));
  ASSERT_EQ(GetLE<std::uint16_t>(listed, 0), 1);
  // Fails the rewrite once at each stage: writing, syncing and renaming. The file must keep its
  // old bytes in every case.
  for (sys::AtomicStep step : {sys::AtomicStep::Write, sys::AtomicStep::Sync, sys::AtomicStep::Rename}) {
    ClearLastMessage();
    sys::InjectAtomicFailureForTest(step);
    AddRecoveryPath(b);  // a full or read-only data folder
    // Ends the failure before the checks, so that the removal of b below can write the list
    // normally.
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    EXPECT_EQ(LastMessage(), kMsgRecoveryListWriteFailed) << static_cast<int>(step);
    EXPECT_EQ(ReadBytes(DataFolderFilePath(kStrRecoveryListFile)), listed) << static_cast<int>(step);
    // If b stayed listed in memory, the next round's add would be a repeat and might not reach the
    // write that is meant to fail.
    RemoveRecoveryPath(b);
  }
  // The next start still offers the cardfile that was listed before.
  ForgetRecoveryList();
  CardfileSet set;
  ASSERT_EQ(LoadRecoveryList(set), 1);
  ASSERT_EQ(RecoveryList().size(), 1u);
  EXPECT_EQ(RecoveryList()[0], a);
}

TEST_F(CardfileSetTest, ASetThatCannotGrowReportsItAndStaysAsItWas) {
  CardfileSet set;
  OpenCardfileState st;
  InitCardFileState(st);
  st.path = MakeCardfile("first.hcf");
  ASSERT_EQ(AddCurrentCardfileToSet(set, st), 0);
  st.path = MakeCardfile("second.hcf");
  ClearLastMessage();
  FailNextCardfileSetGrowthForTest();
  // A failed add gives -2, while a successful one gives the record's index, so callers must test
  // for a negative result before using it.
  EXPECT_EQ(AddCurrentCardfileToSet(set, st), -2);
  EXPECT_EQ(LastMessage(), kMsgSetFull);
  ASSERT_EQ(set.records.size(), 1u);
  EXPECT_EQ(set.records[0].path, Path("first.hcf"));
  // A cardfile already in the set needs no growth; the next growth works again.
  st.path = Path("first.hcf");
  ClearLastMessage();
  FailNextCardfileSetGrowthForTest();
  // The failure is armed but must not strike, because first.hcf is found at index 0 and no record
  // is added.
  EXPECT_EQ(AddCurrentCardfileToSet(set, st), 0);
  EXPECT_EQ(LastMessage(), 0u);
  FailNextCardfileSetGrowthForTest();
  st.path = Path("second.hcf");
  EXPECT_EQ(AddCurrentCardfileToSet(set, st), -2);
  // The failure is used up by the add before, so the same cardfile now goes in at index 1; a
  // refused add leaves nothing behind that blocks a second try.
  EXPECT_EQ(AddCurrentCardfileToSet(set, st), 1);
  EXPECT_EQ(set.records.size(), 2u);
}
