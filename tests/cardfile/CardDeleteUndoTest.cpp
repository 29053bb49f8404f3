/*
 * Deletes, duplicates, marks and restructures cards in small cardfiles and checks that one undo
 * step brings back the earlier state. A test builds a file by importing CSV text, opens it, acts
 * on the open state, then looks at the index lines, the menu text number for undo and the result
 * of UndoCardRecord. Undo records live outside OpenCardfileState, so they are cleared before a
 * test starts. Several tests also open a copy of the cardfile with its working file, to show that
 * what is in memory matches what a recovery would read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <tuple>

#include "cardfile/CardCommit.h"
#include "cardfile/CardDelete.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardSort.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/CardUndo.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// Returns the lines in index order, so comparing the result checks the sorting as well as the
// contents.
std::vector<std::string> Lines(const OpenCardfileState& st) {
  std::vector<std::string> out;
  for (const auto& e : st.index) out.emplace_back(e.line);
  return out;
}

}  // namespace

class CardDeleteUndoTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    // The call takes no cardfile: the records outlast a single state, and one left by an earlier
    // test could otherwise show up in the undo checks here.
    ForgetUndoRecords();
  }
  // A saved cardfile of these names, opened.
  OpenCardfileState Open(const std::string& csvRows, const std::string& name = "d.hcf",
                         const std::string& heading = "Name\r\n") {
    TextImportPlan plan = PlanTextImport(heading + csvRows, {}, false);
    // EXPECT is used because ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_EQ(WriteImportedCardfile(plan, Path(name)), 1);
    OpenCardfileState st;
    InitCardFileState(st);
    EXPECT_EQ(CardFileOpen(st, Path(name), false), 1);
    return st;
  }
  // What a recovery after a kill would bring back now.
  // (A copy of the cardfile and its working file is opened, as the next start would.)
  std::vector<std::string> Recovered(const std::string& name = "d.hcf") {
    // The counter gives each call its own file name, so a second recovery in the same test does
    // not meet the copy or working file of the first.
    const std::string copy = Path("copy-" + std::to_string(++copies_) + ".hcf");
    WriteBytes(copy, ReadBytes(Path(name)));
    // Must follow the write, which gives the copy a new modification time; this puts back the time
    // of the original.
    std::filesystem::last_write_time(copy, std::filesystem::last_write_time(Path(name)));
    WriteBytes(WorkingFilePath(copy), ReadBytes(WorkingFilePath(Path(name))));
    OpenCardfileState back;
    InitCardFileState(back);
    // The answer must be in place before the open that may ask for it. It stays Yes for the rest
    // of the test.
    answer_ = kAnswerYes;
    EXPECT_EQ(CardFileOpen(back, copy, false), 1);
    return Lines(back);
  }
  int copies_ = 0;
};

TEST_F(CardDeleteUndoTest, DeletingTheOnlyCardLeavesThePlaceholderAndUndoReplacesIt) {
  OpenCardfileState st = Open("Solo\r\n");
  ASSERT_EQ(DeleteChosenCards(st, kDeleteCurrent, {0, 1}, nullptr), 1);
  // The count is still 1 because a placeholder entry takes the place of the last card. Undo has to
  // remove it again, or the index would hold Solo and an empty entry.
  ASSERT_EQ(st.CardCount(), 1);
  EXPECT_TRUE(st.index[0].flags & kEntryPlaceholder);
  EXPECT_TRUE(st.modified);
  EXPECT_EQ(UndoMenuTextId(st, false), 1624u);
  ASSERT_EQ(UndoCardRecord(st), 1);
  EXPECT_EQ(Lines(st), std::vector<std::string>{"Solo"});
  EXPECT_FALSE(st.index[0].flags & kEntryPlaceholder);
  EXPECT_EQ(UndoMenuTextId(st, false), 0u);
  EXPECT_EQ(UndoCardRecord(st), 0);  // nothing left to undo
}

TEST_F(CardDeleteUndoTest, CancelInTheMiddleOfARangeKeepsTheRestAndYesToAllStopsAskingForOneRun) {
  OpenCardfileState st = Open("A\r\nB\r\nC\r\nD\r\nE\r\n");
  // Taken in index order: A is deleted, B kept, C deleted, and Cancel at D ends the run before E
  // is asked about. The two deletions already made stand, so the result is 2 and B, D, E remain.
  std::vector<int> answers = {kAnswerYes, kAnswerNo, kAnswerYes, kAnswerCancel};
  std::size_t asked = 0;
  bool severalOffered = false;
  // Captures by reference, so assigning answers and resetting asked scripts the next run. The
  // script needs one answer for each question the run will ask.
  auto confirm = [&](const CardIndexEntry&, bool several) {
    severalOffered = several;
    return answers[asked++];
  };
  EXPECT_EQ(DeleteChosenCards(st, kDeleteRange, {0, 5}, confirm), 2);
  EXPECT_EQ(asked, 4u);
  EXPECT_TRUE(severalOffered);
  EXPECT_EQ(Lines(st), (std::vector<std::string>{"B", "D", "E"}));
  answers = {kAnswerYesToAll};
  asked = 0;
  EXPECT_EQ(DeleteChosenCards(st, kDeleteRange, {0, 3}, confirm), 3);
  // One question covered three deletions: Yes to all applies to the card asked about and to those
  // after it.
  EXPECT_EQ(asked, 1u);
  // The next run asks again.
  ASSERT_EQ(UndoCardRecord(st), 1);
  answers = {kAnswerNo, kAnswerNo, kAnswerNo};
  asked = 0;
  EXPECT_EQ(DeleteChosenCards(st, kDeleteRange, {0, 3}, confirm), 0);
  EXPECT_EQ(asked, 3u);
  EXPECT_EQ(Lines(st), (std::vector<std::string>{"B", "D", "E"}));
}

// Deleted cards go out as removed and come back by undo as added, each with the count after it,
// so that a watcher of the card count or a card list is told both ways.
TEST_F(CardDeleteUndoTest, UndoneDeletionsAreAnnouncedAsAddedCards) {
  OpenCardfileState st = Open("A\r\nB\r\nC\r\n");
  // The tuple holds card, line, count and kind, which is not the order of the callback's
  // parameters. The line is copied into a string, so it stays valid after the callback returns.
  std::vector<std::tuple<int, std::string, int, int>> notices;
  Services().notifyCardChanged = [&](int card, int count, const CardIndexEntry& e, int what) {
    notices.emplace_back(card, e.line, count, what);
  };
  EXPECT_EQ(DeleteChosenCards(st, kDeleteRange, {0, 2}, [](const CardIndexEntry&, bool) { return kAnswerYes; }), 2);
  ASSERT_EQ(UndoCardRecord(st), 1);
  // The handler refers to the local vector, so it must not stay installed once that vector is
  // gone.
  Services().notifyCardChanged = nullptr;
  ASSERT_EQ(notices.size(), 4u);
  EXPECT_EQ(std::get<3>(notices[0]), kNoticeCardRemoved);
  EXPECT_EQ(std::get<3>(notices[1]), kNoticeCardRemoved);
  // Both additions carry the final count 3, not 2 and then 3: the count is the one after the whole
  // undo.
  EXPECT_EQ(notices[2], std::make_tuple(0, std::string("A"), 3, kNoticeCardAdded));
  EXPECT_EQ(notices[3], std::make_tuple(1, std::string("B"), 3, kNoticeCardAdded));
}

TEST_F(CardDeleteUndoTest, RangesAreCheckedAgainstTheIndex) {
  OpenCardfileState st = Open("Baker\r\nCarter\r\nDavis\r\n");
  // Start is inclusive and end exclusive, and the upper name also covers names that begin with it.
  // So "b" to "c" gives 0 to 2, Baker and Carter, while "bb" to "bz" falls between those two and
  // finds nothing.
  struct Case {
    const char* from;
    const char* to;
    bool ok;
    unsigned message;
    int start, end;
  } cases[] = {
      {"b", "c", true, 0, 0, 2},       {"a", "z", true, 0, 0, 3},      {"car", "dav", true, 0, 1, 3},
      {"x", "z", false, 1404, 0, 0},   {"a", "aa", false, 1404, 0, 0}, {"", "c", false, 1875, 0, 0},
      {"d", "b", false, 1637, 0, 0},   {"bb", "bz", false, 1404, 0, 0},
  };
  for (const auto& c : cases) {
    // Without this, a valid range, which expects message 0, would see the message of an earlier
    // refused case.
    ClearLastMessage();
    CardRange r;
    EXPECT_EQ(ValidateNameRange(st, c.from, c.to, r), c.ok) << c.from << ".." << c.to;
    EXPECT_EQ(LastMessage(), c.message) << c.from << ".." << c.to;
    if (c.ok) {
      EXPECT_EQ(r.start, c.start) << c.from;
      EXPECT_EQ(r.end, c.end) << c.from;
    }
  }
  // Against Baker to Davis, the three calls cover a range wholly after the last name, one wholly
  // before the first, and one reaching past both ends.
  EXPECT_EQ(CheckRangeAgainstIndex(st, "x", "z"), 12);
  EXPECT_EQ(CheckRangeAgainstIndex(st, "a", "aa"), 3);
  EXPECT_EQ(CheckRangeAgainstIndex(st, "a", "z"), 9);
  EXPECT_FALSE(HasUnnamedCards(st));
}

TEST_F(CardDeleteUndoTest, UndoingADeletionOfAllCardsWritesThemLiveSoARecoveryKeepsThem) {
  OpenCardfileState st = Open("A\r\nB\r\nC\r\n,,,555\r\n", "d.hcf", "Name,City,Zip,Phone\r\n");
  ASSERT_TRUE(HasUnnamedCards(st));
  // The row with only a phone number has an empty index line and sorts first, so the unnamed range
  // is 0 to 1 and B stands at index 2.
  const CardRange unnamed = FindUnnamedRange(st);
  EXPECT_EQ(unnamed.start, 0);
  EXPECT_EQ(unnamed.end, 1);
  st.index[2].flags |= kEntryMarked;
  ASSERT_EQ(DeleteChosenCards(st, kDeleteMarked, {}, nullptr), 1);
  // This second run replaces the record of the marked deletion. The undo below therefore returns
  // the three cards of this run, and B stays deleted.
  ASSERT_EQ(DeleteChosenCards(st, kDeleteRange, {0, st.CardCount()}, nullptr), 3);
  EXPECT_TRUE(st.index[0].flags & kEntryPlaceholder);
  EXPECT_EQ(Recovered(), std::vector<std::string>{""});  // the deletions reach the working file
  ASSERT_EQ(UndoCardRecord(st), 1);
  EXPECT_EQ(Lines(st), (std::vector<std::string>{"", "A", "C"}));
  // The same lines must come from the working file, which shows that the undo wrote the cards back
  // there and not just into the index.
  EXPECT_EQ(Recovered(), (std::vector<std::string>{"", "A", "C"}));
}

TEST_F(CardDeleteUndoTest, AnUndoBelongsToItsCardfileAndNeedsItsCardCount) {
  OpenCardfileState st = Open("A\r\nB\r\n");
  OpenCardfileState other = Open("X\r\n", "other.hcf");
  // The snapshot is taken before the marks are set, since undo puts back the flags as they were at
  // this moment.
  ASSERT_EQ(RecordIndexUndo(st, kUndoMarks), 1);
  for (auto& e : st.index) e.flags |= kEntryMarked;
  EXPECT_EQ(UndoMenuTextId(other, false), 0u);
  EXPECT_EQ(UndoCardRecord(other), 0);
  // The refused undo on the other cardfile has not used up this one's record.
  EXPECT_EQ(UndoMenuTextId(st, false), 1629u);
  // A card count that changed blocks the snapshot; the record stays.
  const CardIndexEntry extra = st.index[1];
  st.index.push_back(extra);
  EXPECT_EQ(UndoCardRecord(st), 0);
  EXPECT_EQ(UndoMenuTextId(st, false), 1629u);
  // With the count back at 2 the same record works again, so a refusal is not final.
  st.index.pop_back();
  ASSERT_EQ(UndoCardRecord(st), 1);
  EXPECT_FALSE(st.index[0].flags & kEntryMarked);
}

TEST_F(CardDeleteUndoTest, DuplicatesOfTheLastCardCanBeUndone) {
  OpenCardfileState st = Open("A\r\nZed\r\n");
  st.currentCard = 1;
  // DuplicateCurrentCard is given no card, so the current number and the current entry are set
  // together to name Zed.
  st.currentEntry = st.index[1];
  ASSERT_EQ(DuplicateCurrentCard(st, 2), 1);
  ASSERT_EQ(Lines(st), (std::vector<std::string>{"A", "Zed", "Zed", "Zed"}));
  // Recorded after the duplication, because index[2] exists only once the copies are in.
  RecordDuplicateUndo(st, st.index[2], 2, 2);
  EXPECT_EQ(UndoMenuTextId(st, false), 1625u);
  ASSERT_EQ(UndoCardRecord(st), 1);
  EXPECT_EQ(Lines(st), (std::vector<std::string>{"A", "Zed"}));
  EXPECT_EQ(Recovered(), (std::vector<std::string>{"A", "Zed"}));
}

TEST_F(CardDeleteUndoTest, MenuTextsFollowTheRecordKinds) {
  OpenCardfileState st = Open("A\r\n");
  // Typing is the one kind here tried with both values of typingCanUndo: its text is 1623 when
  // typing can be undone and 0 when it cannot.
  struct Case {
    std::uint32_t kind;
    bool typingCanUndo;
    unsigned want;
  } cases[] = {{kUndoTextPaste, false, 1644}, {kUndoTyping, true, 1623}, {kUndoTyping, false, 0},
               {kUndoTextCut, false, 1660},   {kUndoTextDelete, false, 1624}, {kUndoFields, false, 1628},
               {kUndoFieldOrder, false, 1626}, {0, false, 0}};
  for (const auto& c : cases) {
    // Lets the case with kind 0, which records nothing, start without the record of the case
    // before it.
    ClearCurrentUndoRecord(st);
    if (c.kind) RecordTextUndo(st, c.kind, "b", "a");
    EXPECT_EQ(UndoMenuTextId(st, c.typingCanUndo), c.want) << c.kind;
  }
  RecordTextUndo(st, kUndoTextCut, "b", "a");
  DropTextUndo(st);
  EXPECT_EQ(UndoMenuTextId(st, false), 0u);
}

TEST_F(CardDeleteUndoTest, AFieldChangeIsUndoneInMemoryAndForARecoveryAlike) {
  OpenCardfileState st = Open("Ann,Oslo\r\nBo,Rome\r\n", "d.hcf", "Name,City\r\n");
  // Has to come before the rewrite, while the old field list and cards are still there to be
  // recorded.
  ASSERT_EQ(RecordFieldUndo(st, kUndoFields), 1);
  FieldChangeEntry added{};
  added.kind = 1;
  added.position = 1;
  std::strcpy(added.name, "Phone");
  // The change entry and the new name list must agree: Phone goes in at position 1, between Name
  // and City.
  ASSERT_EQ(RewriteAndSortCards(st, {added}, false, std::string("Name\r\nPhone\r\nCity\r\n")), 1);
  ASSERT_EQ(st.fieldCount, 3);
  EXPECT_EQ(UndoMenuTextId(st, false), 1628u);
  ASSERT_EQ(UndoCardRecord(st), 1);
  EXPECT_EQ(st.fieldCount, 2);
  std::string names;
  ASSERT_EQ(ReadFieldNames(st, names), 1);
  EXPECT_EQ(names, "Name\r\nCity\r\n");
  CardBody body;
  // Checks the card text too: restoring the names alone would leave the empty Phone line between
  // Ann and Oslo.
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  EXPECT_EQ(body.text, "Ann\r\nOslo\r\n");
  // The next start recovers the same two fields.
  const std::string copy = Path("copy.hcf");
  WriteBytes(copy, ReadBytes(Path("d.hcf")));
  std::filesystem::last_write_time(copy, std::filesystem::last_write_time(Path("d.hcf")));
  WriteBytes(WorkingFilePath(copy), ReadBytes(WorkingFilePath(Path("d.hcf"))));
  // Recovered() returns lines only; this state is kept so that the field count and a card's text
  // can be read.
  OpenCardfileState back;
  InitCardFileState(back);
  answer_ = kAnswerYes;
  ASSERT_EQ(CardFileOpen(back, copy, false), 1);
  EXPECT_EQ(back.fieldCount, 2);
  ASSERT_EQ(ReadCardRecord(back, back.index[1], body), 1);
  EXPECT_EQ(body.text, "Bo\r\nRome\r\n");
}

TEST_F(CardDeleteUndoTest, ACalendarPanesActionReplacesTheRecordAndNamesItsUndo) {
  OpenCardfileState st = Open("A\r\nB\r\n");
  ASSERT_EQ(DeleteChosenCards(st, kDeleteCurrent, {0, 1}, nullptr), 1);
  ASSERT_EQ(UndoMenuTextId(st, false), 1624u);
  // Cut, paste and drop are separate kinds but share menu text 1645.
  const struct {
    int command;
    std::uint32_t kind;
    unsigned text;
  } cases[] = {{2102, kUndoPaneCut, 1645}, {2104, kUndoPanePaste, 1645}, {4206, kUndoPaneDrop, 1645},
               {2105, kUndoPaneBlankRows, 1642}, {2108, kUndoPaneDelete, 1643}};
  for (const auto& c : cases) {
    RecordPaneUndo(st, c.command);
    EXPECT_EQ(CurrentUndoRecord(st).kind, c.kind) << c.command;
    EXPECT_EQ(UndoMenuTextId(st, false), c.text) << c.command;
  }
  // The cards' own undo is gone: the pane's action came after it.
  EXPECT_EQ(UndoCardRecord(st), 0);
  // The deleted card was not brought back, so the refused undo left the cards alone.
  EXPECT_EQ(st.CardCount(), 1);
  // Other commands note nothing and keep the record.
  RecordPaneUndo(st, 2103);
  // This is the record from the last loop case, command 2108, untouched by 2103.
  EXPECT_EQ(CurrentUndoRecord(st).kind, kUndoPaneDelete);
  EXPECT_EQ(PaneUndoKind(2101), 0u);
}
