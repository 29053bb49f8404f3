/*
 * Runs the calls that open, switch, save and close the cardfiles of a set against files the tests
 * write themselves. The calls work on a CardfileSet, which holds one record per tab, and on one
 * OpenCardfileState, which holds the cardfile now shown. Opening or switching replaces the
 * contents of that state, so the tests read it again after a call to see which cardfile is
 * current. Questions to the user are answered from a queue and recorded, which lets a test check
 * both the outcome and what was asked.
 */
#include <gtest/gtest.h>

#include <deque>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// Builds a cardfile with a single card whose text and index line both carry the name, so the first
// index line tells which cardfile is open and whether its card was changed.
Fixture Named(const std::string& name) {
  Fixture f;
  f.fieldNames = "Name\r\n";
  f.definition = "Name";
  f.cards = {{name + "\r\n", "", {}, 0, 1600000001, name}};
  return f;
}

// Needs a state with at least one card, since the index is read without a check.
std::string FirstLine(const OpenCardfileState& st) { return st.index[0].line; }

}  // namespace

class CardfileOpeningTest : public CardTest {
 protected:
  // The question hook goes in after the base SetUp, so nothing done there can replace it. It takes
  // answers from the front of the queue and records each question before answering.
  void SetUp() override {
    CardTest::SetUp();
    TheCardfileUi() = CardfileUi{};
    Services().askQuestion = [this](unsigned id, const std::string& insert) {
      asked_.emplace_back(id, insert);
      // With no answer queued the reply is Cancel, so an unexpected question gives no consent and
      // still shows up in asked_.
      if (answers_.empty()) return kAnswerCancel;
      int a = answers_.front();
      answers_.pop_front();
      return a;
    };
  }
  void TearDown() override {
    // Tests install callbacks that capture their own locals by reference; these must be gone
    // before a later test could call them.
    TheCardfileUi() = CardfileUi{};
    CardTest::TearDown();
  }
  std::string Make(const std::string& name) {
    std::string p = Path(name + ".hcf");
    WriteBytes(p, BuildCardFile(Named(name)));
    return p;
  }
  // Stores a new text for the open cardfile's first card.
  void Change(const std::string& text) {
    // The commit is aimed at the first card through both the card number and the copied index
    // entry, so the two are set together.
    st_.currentCard = 0;
    st_.currentEntry = st_.index[0];
    // A failed ASSERT in a helper leaves only the helper, so the calling test would go on with the
    // card unchanged.
    ASSERT_EQ(CommitCurrentCard(st_, CardEdits{text, true, nullptr}), 1);
  }
  // Used up front to back; a test that assigns a new list also throws away answers left over from
  // the step before.
  std::deque<int> answers_;
  // Grows over the whole test and is not cleared between steps, so sizes checked later count the
  // earlier questions too.
  std::vector<std::pair<unsigned, std::string>> asked_;
  CardfileSet set_;
  OpenCardfileState st_;
};

TEST_F(CardfileOpeningTest, TheCardfileExtensionIsTheOneOfSavedFiles) {
  EXPECT_TRUE(HasCardfileExtension("/x/people.hcf"));
  EXPECT_TRUE(HasCardfileExtension("/x/PEOPLE.HCF"));
  EXPECT_TRUE(HasCardfileExtension("/x/old.hc2"));
  EXPECT_FALSE(HasCardfileExtension("/x/people.txt"));
  // The name is made of the right letters but has no dot, so it has no extension at all.
  EXPECT_FALSE(HasCardfileExtension("/x/hcf"));
  // The temporary prefix and the cardfile extension name one extension.
  std::string ext = CardString(kStrCardfileExtension);
  EXPECT_EQ(CardString(kStrTempPrefix), ext.substr(ext[0] == '.' ? 1 : 0));
}

TEST_F(CardfileOpeningTest, APathWithoutACardfileExtensionOpensAsNamed) {
  const std::string p = Path("people.card");
  WriteBytes(p, BuildCardFile(Named("Adams")));
  ASSERT_EQ(OpenCardfileInSet(set_, st_, p, true), 1);
  // The state and the set's record must both hold the path as given, with no cardfile extension
  // added.
  EXPECT_EQ(st_.path, p);
  EXPECT_EQ(set_.records[set_.current].path, p);
  EXPECT_EQ(FirstLine(st_), "Adams");
}

TEST_F(CardfileOpeningTest, TabLabelsAreTitleCasedAndAtMost24Bytes) {
  // Folder and extension are dropped, BIG becomes Big, and the double space stays as it is.
  EXPECT_EQ(CardfileTabLabel("/x/my  BIG contacts.hcf"), "My  Big Contacts");
  EXPECT_EQ(CardfileTabLabel("/x/" + std::string(40, 'a') + ".hcf").size(), 24u);
  EXPECT_EQ(CardfileTabLabel(""), "Untitled");
}

// The set's current cardfile no longer exists: it is dropped with a warning and the start goes
// on with the next cardfile, or with a new untitled cardfile when none is left.
TEST_F(CardfileOpeningTest, AMissingCurrentCardfileIsDroppedAndTheStartGoesOn) {
  const std::string kept = Make("Baker");
  // Only the third file exists. The current record and the missing one before it both have to go,
  // which leaves one record out of three.
  set_.records = {{0, Path("gone.hcf"), std::nullopt}, {0, Path("gone-too.txt"), std::nullopt}, {0, kept, std::nullopt}};
  set_.current = 1;
  ClearLastMessage();
  ASSERT_EQ(ReopenCurrentCardfile(set_, st_), 1);
  EXPECT_EQ(LastMessage(), kMsgCardfileMissing);
  ASSERT_EQ(set_.records.size(), 1u);
  EXPECT_EQ(st_.path, kept);
  EXPECT_EQ(FirstLine(st_), "Baker");

  CardfileSet none;
  none.records = {{0, Path("nothing.txt"), std::nullopt}};
  OpenCardfileState fresh;
  bool made = false;
  TheCardfileUi().madeUntitledCardfile = [&] { made = true; };
  ASSERT_EQ(ReopenCurrentCardfile(none, fresh), 1);
  EXPECT_TRUE(made);
  ASSERT_EQ(none.records.size(), 1u);
  EXPECT_TRUE(none.records[0].flags & kSetRecordUntitled);
  EXPECT_TRUE(fresh.path.empty());
}

// At start the set's cardfile is gone but the backup of its older contents is there: the
// message names the backup, where the user finds the cards.
TEST_F(CardfileOpeningTest, AMissingCardfileWithAConversionBackupNamesTheBackupAtStart) {
  // Only the backup is written; old.hcf exists as a path in the set and nowhere on disk.
  WriteBytes(Path("old.hcb"), BuildCardFile(Named("Adams")));
  set_.records = {{0, Path("old.hcf"), std::nullopt}};
  std::vector<std::pair<unsigned, std::string>> shown;
  // Records the inserted text along with the message number, because the path named to the user is
  // what this test is about.
  Services().showMessage = [&](unsigned id, const std::string& insert) {
    shown.emplace_back(id, insert);
    return 1;
  };
  ASSERT_EQ(OpenCardfileSetAtStart(set_, st_, ""), 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], std::make_pair(static_cast<unsigned>(kMsgOnlyConversionBackup), Path("old.hcb")));
}

// Opening a cardfile whose tab holds unsaved changes: Yes saves them and shows the tab, No
// reads the file again, Cancel changes nothing.
TEST_F(CardfileOpeningTest, OpeningAModifiedOpenCardfileAsksYesNoCancel) {
  const std::string a = Make("Adams");
  const std::string b = Make("Baker");
  ASSERT_EQ(OpenCardfileInSet(set_, st_, a, true), 1);
  Change("Aaron\r\n");
  // Opening b moves a to the background with its change still unsaved, which is the case the three
  // answers below are tried on.
  ASSERT_EQ(OpenCardfileInSet(set_, st_, b, true), 1);
  ASSERT_EQ(st_.path, b);

  answers_ = {kAnswerCancel};
  EXPECT_EQ(OpenCardfileInSet(set_, st_, a, true), 0);
  EXPECT_EQ(st_.path, b);
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], std::make_pair(static_cast<unsigned>(kMsgOpenModifiedAgain), a));

  answers_ = {kAnswerNo};
  ASSERT_EQ(OpenCardfileInSet(set_, st_, a, true), 1);
  EXPECT_EQ(st_.path, a);
  EXPECT_EQ(FirstLine(st_), "Adams") << "read again from the file";
  EXPECT_FALSE(st_.modified);

  Change("Aaron\r\n");
  // Makes b current again, so that a is once more a changed cardfile in another tab when it is
  // opened below.
  ASSERT_EQ(SwitchToCardfile(set_, st_, FindCardfileInSet(set_, b)), 1);
  answers_ = {kAnswerYes};
  ASSERT_EQ(OpenCardfileInSet(set_, st_, a, true), 1);
  EXPECT_EQ(st_.path, a);
  EXPECT_FALSE(st_.modified);
  // A separate state reads the file afresh, so the check sees what was written to disk and not
  // what the tab holds in memory.
  OpenCardfileState disk;
  InitCardFileState(disk);
  ASSERT_EQ(CardFileOpen(disk, a, true), 1);
  EXPECT_EQ(FirstLine(disk), "Aaron") << "Yes saved it";
}

TEST_F(CardfileOpeningTest, YesToAllSavesTheRestWithoutAsking) {
  const std::string paths[] = {Make("Adams"), Make("Baker"), Make("Clark")};
  for (const auto& p : paths) {
    ASSERT_EQ(OpenCardfileInSet(set_, st_, p, true), 1);
    Change("Zed\r\n");
  }
  // A single answer is queued for three changed cardfiles; a second question would get Cancel and
  // raise the count checked below.
  answers_ = {kAnswerYesToAll};
  EXPECT_EQ(SaveEachCardfile(set_, st_, 0), kAnswerYesToAll);
  EXPECT_EQ(asked_.size(), 1u);
  for (const auto& p : paths) {
    OpenCardfileState disk;
    InitCardFileState(disk);
    ASSERT_EQ(CardFileOpen(disk, p, true), 1);
    EXPECT_EQ(FirstLine(disk), "Zed") << p;
  }
}

TEST_F(CardfileOpeningTest, ClosingTheLastCardfileLeavesOneUntitled) {
  const std::string a = Make("Adams");
  const std::string b = Make("Baker");
  ASSERT_EQ(OpenCardfileInSet(set_, st_, a, true), 1);
  ASSERT_EQ(OpenCardfileInSet(set_, st_, b, true), 1);
  const std::string workingA = WorkingFilePath(a);
  ASSERT_TRUE(Exists(workingA));
  // Index 0 is a. Closing it removes its working file, moves b down to index 0 and leaves b shown.
  ASSERT_EQ(CloseChosenCardfiles(set_, st_, {0}), 1);
  EXPECT_FALSE(Exists(workingA));
  ASSERT_EQ(set_.records.size(), 1u);
  EXPECT_EQ(st_.path, b);
  bool made = false;
  TheCardfileUi().madeUntitledCardfile = [&] { made = true; };
  // The same index now means b, the only cardfile left, so an untitled one has to take its place.
  ASSERT_EQ(CloseChosenCardfiles(set_, st_, {0}), 1);
  EXPECT_TRUE(made);
  ASSERT_EQ(set_.records.size(), 1u);
  EXPECT_TRUE(st_.path.empty());
  EXPECT_TRUE(set_.records[0].flags & kSetRecordUntitled);
  // A second untitled cardfile is refused: the existing one is shown.
  ClearLastMessage();
  // The result is 1 even though nothing is added; the message and the unchanged record count show
  // the refusal.
  EXPECT_EQ(NewCardfileInSet(set_, st_), 1);
  EXPECT_EQ(LastMessage(), kMsgNeedNoUntitled);
  EXPECT_EQ(set_.records.size(), 1u);
}

TEST_F(CardfileOpeningTest, EachTabKeepsItsOwnFindState) {
  const std::string a = Make("Adams");
  const std::string b = Make("Baker");
  ASSERT_EQ(OpenCardfileInSet(set_, st_, a, true), 1);
  // The find state and search text are set on a only; b must start with 0, and a must get both
  // back when it is shown again.
  SetFindState(st_, 1, 0);
  st_.searchText = "Ad";
  ASSERT_EQ(OpenCardfileInSet(set_, st_, b, true), 1);
  EXPECT_EQ(st_.findState, 0);
  ASSERT_EQ(SwitchToCardfile(set_, st_, 0), 1);
  EXPECT_EQ(st_.findState, 1);
  EXPECT_EQ(st_.searchText, "Ad");
  ASSERT_EQ(SwitchToCardfile(set_, st_, 1), 1);
  EXPECT_EQ(st_.findState, 0);
  EXPECT_EQ(SwitchToCardfile(set_, st_, 1), 0) << "already current";
}

// Saving the untitled cardfile under a name whose working file holds another run's unsaved
// changes asks first; No keeps those changes and saves nothing.
TEST_F(CardfileOpeningTest, SavingOverUnrecoveredChangesAsksFirst) {
  // An earlier run left changes of "people.hcf" behind.
  const std::string target = Make("people");
  {
    OpenCardfileState earlier;
    InitCardFileState(earlier);
    ASSERT_EQ(CardFileOpen(earlier, target, false), 1);
    // Change works on st_, so the earlier run's state is moved there before its card is changed.
    st_ = std::move(earlier);
    Change("Changed\r\n");
  }
  const std::string working = WorkingFilePath(target);
  const std::string left = ReadBytes(working);
  // With the cardfile itself gone, only the leftover working file can raise the question, and a
  // target that exists later proves a save.
  std::remove(target.c_str());
  ASSERT_EQ(NewCardfileInSet(set_, st_), 1);
  Change("Zoe\r\n");
  TheCardfileUi().askSaveName = [&](const OpenCardfileState&) { return target; };
  answers_ = {kAnswerYes, kAnswerNo};  // save? yes; discard the other changes? no
  // The second answer stops the save, so the result is 0 although the first answer was Yes.
  EXPECT_EQ(OfferToSaveCardfile(st_, 0), 0);
  EXPECT_EQ(ReadBytes(working), left);
  EXPECT_FALSE(Exists(target));
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_EQ(asked_[1], std::make_pair(static_cast<unsigned>(kMsgOverwriteUnrecoveredChanges), working));
  // The untitled cardfile still has its change after the refusal, so the same two questions come
  // again, and this time both are accepted.
  answers_ = {kAnswerYes, kAnswerYes};
  EXPECT_EQ(OfferToSaveCardfile(st_, 0), kAnswerYes);
  EXPECT_TRUE(Exists(target));
}
