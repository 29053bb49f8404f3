#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardFind.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardLineRules.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

Fixture People() {
  Fixture f;
  f.fieldNames = "Name\r\nPhone\r\n";
  f.definition = "Name";
  f.cards = {
      {"Adams\r\n1\r\n", "an old note", {}, 0, 1600000001, "Adams"},
      {"Brown\r\n2\r\n", "", {}, 0, 1600000002, "Brown"},
      {"Clark\r\n3\r\n", "", {}, 0, 1600000003, "Clark"},
  };
  return f;
}

std::vector<std::string> Lines(const OpenCardfileState& st) {
  std::vector<std::string> out;
  for (const auto& e : st.index) out.emplace_back(e.line);
  return out;
}

std::string StoredText(const OpenCardfileState& st, int n) {
  CardBody body;
  EXPECT_EQ(ReadCardRecord(st, st.index[n], body), 1);
  CutAtStampMark(body.text);
  return body.text;
}

// Makes every write past `extra` more bytes of the working file fail, as a full disk would.
class WriteLimit {
 public:
  explicit WriteLimit(std::uint64_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~WriteLimit() { ::setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_{};
};

}  // namespace

class CardCommitTest : public CardTest {
 protected:
  void Open() {
    path_ = Path("people.hcf");
    WriteBytes(path_, BuildCardFile(People()));
    InitCardFileState(st_);
    ASSERT_EQ(CardFileOpen(st_, path_, false), 1);
  }
  void Select(int n) {
    st_.currentCard = n;
    st_.currentEntry = st_.index[n];
  }
  int Commit(const std::string& text) {
    CardEdits edits;
    edits.text = text;
    edits.textModified = true;
    return CommitCurrentCard(st_, edits);
  }
  OpenCardfileState Recovered() {
    OpenCardfileState back;
    InitCardFileState(back);
    answer_ = kAnswerYes;
    EXPECT_EQ(CardFileOpen(back, path_, false), 1);
    return back;
  }
  std::string path_;
  OpenCardfileState st_;
};

TEST_F(CardCommitTest, AStampedTextIsPaddedToItsFieldsAndCarriesTheTime) {
  EXPECT_EQ(StampCardText("Adams", 3, 1700000000), "Adams\r\n\r\n\r\n\x7f" "1700000000");
  EXPECT_EQ(StampCardText("a\r\nb\r\nc\r\n", 2, -5), "a\r\nb\r\nc\r\n\x7f-5");
  // The longest text and the longest stamp still fit one stored text.
  EXPECT_EQ(StampCardText(std::string(kCardTextLimit, 'x'), 0, INT32_MIN).size(), static_cast<std::size_t>(kMaxTextBytes));
}

// The body edit takes kCardTextLimit bytes, and the commit stores every one of them.
TEST_F(CardCommitTest, ACommitStoresEveryByteTheEditTakes) {
  Open();
  Select(0);
  const std::string longest = "Adams\r\n1\r\n" + std::string(kCardTextLimit - 10, 'n');
  ASSERT_EQ(Commit(longest), 1);
  EXPECT_EQ(StoredText(st_, st_.currentCard), longest);
  OpenCardfileState back = Recovered();
  EXPECT_EQ(StoredText(back, 0), longest);
  // A longer text (never from the edit) is cut at the limit on a whole character.
  Select(0);
  ASSERT_EQ(Commit("Adams\r\n1\r\n" + std::string(kCardTextLimit, 'n')), 1);
  EXPECT_EQ(StoredText(st_, 0).size(), static_cast<std::size_t>(kCardTextLimit));
}

TEST_F(CardCommitTest, ACommitKeepsTheNoteAndMovesARenamedCardToItsPlace) {
  Open();
  Select(1);
  ASSERT_EQ(Commit("Aaron\r\n2\r\n"), 1);
  EXPECT_EQ(Lines(st_), (std::vector<std::string>{"Aaron", "Adams", "Clark"}));
  EXPECT_EQ(st_.currentCard, 0);
  EXPECT_TRUE(st_.modified);
  // The stored record carries the new index line, so a recovery files the card as renamed.
  EXPECT_EQ(Lines(Recovered()), (std::vector<std::string>{"Aaron", "Adams", "Clark"}));
  // A second card named Adams goes before the first one.
  Select(2);
  ASSERT_EQ(Commit("Adams\r\n99\r\n"), 1);
  EXPECT_EQ(Lines(st_), (std::vector<std::string>{"Aaron", "Adams", "Adams"}));
  EXPECT_EQ(st_.currentCard, 1);
  EXPECT_EQ(StoredText(st_, 1), "Adams\r\n99\r\n");
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st_, st_.index[2], body), 1);
  EXPECT_EQ(body.note, "an old note");
  // Nothing changed: nothing is written.
  const std::string before = ReadBytes(st_.workingPath);
  Select(0);
  EXPECT_EQ(CommitCurrentCard(st_, CardEdits{"Aaron\r\n2\r\n", false, nullptr}), 1);
  EXPECT_EQ(ReadBytes(st_.workingPath), before);
}

TEST_F(CardCommitTest, ACommitOnAReadOnlyCardfileIsRefusedAndSaysSo) {
  Open();
  st_.readOnly = true;
  Select(0);
  ClearLastMessage();
  EXPECT_EQ(Commit("Zed\r\n"), 1);
  EXPECT_EQ(LastMessage(), kMsgReadOnlyCardfile);
  EXPECT_EQ(Lines(st_), (std::vector<std::string>{"Adams", "Brown", "Clark"}));
}

TEST_F(CardCommitTest, TheFirstCardOfANewCardfileReplacesTheBlankCard) {
  OpenCardfileState fresh;
  ASSERT_EQ(NewCardBook(fresh, "Name\r\n"), 1);
  st_ = std::move(fresh);
  Select(0);
  ASSERT_EQ(Commit("Zoe\r\n"), 1);
  EXPECT_EQ(st_.CardCount(), 1);
  EXPECT_TRUE(st_.hasCards);
  EXPECT_FALSE(st_.index[0].flags & kEntryPlaceholder);
  EXPECT_EQ(StoredText(st_, 0), "Zoe\r\n");
}

TEST_F(CardCommitTest, DuplicatesAreStampedUpToNowAndStopAtTheCardLimit) {
  Open();
  Select(1);
  ASSERT_EQ(DuplicateCurrentCard(st_, 3), 1);
  ASSERT_EQ(st_.CardCount(), 6);
  std::vector<std::int32_t> stamps;
  for (const auto& e : st_.index)
    if (std::string(e.line) == "Brown" && e.stamp != 1600000002) stamps.push_back(e.stamp);
  std::sort(stamps.begin(), stamps.end());
  EXPECT_EQ(stamps, (std::vector<std::int32_t>{now_ - 2, now_ - 1, now_}));
  // The copies survive a crash.
  OpenCardfileState back = Recovered();
  EXPECT_EQ(back.CardCount(), 6);

  OpenCardfileState big = st_;
  big.index.resize(kMaxCards - 1, st_.index[0]);
  ClearLastMessage();
  EXPECT_EQ(DuplicateCurrentCard(big, 2), 0);
  EXPECT_EQ(LastMessage(), kMsgTooManyCards);
  EXPECT_EQ(big.CardCount(), kMaxCards - 1);
}

// A duplicate whose write fails keeps the unsaved changes made before it and leaves no copy
// behind, neither in the index nor for a recovery.
TEST_F(CardCommitTest, AFailedDuplicateWriteKeepsEverythingAndAddsNothing) {
  Open();
  Select(2);
  ASSERT_EQ(Commit("Clark\r\nchanged\r\n"), 1);
  const auto before = Lines(st_);
  const std::string working = ReadBytes(st_.workingPath);
  Select(0);
  ClearLastMessage();
  {
    WriteLimit limit(working.size() + 100);  // room for one copy's record, not for two
    EXPECT_EQ(DuplicateCurrentCard(st_, 2), 0);
  }
  EXPECT_EQ(LastMessage(), kMsgWriteFailed);
  EXPECT_EQ(Lines(st_), before);
  EXPECT_TRUE(st_.modified) << "the unsaved change is still there";
  EXPECT_EQ(StoredText(st_, 2), "Clark\r\nchanged\r\n");
  EXPECT_EQ(ReadBytes(st_.workingPath), working);
  OpenCardfileState back = Recovered();
  EXPECT_EQ(Lines(back), before);
}

// Every removal leaves a tombstone; a Cancel ends the run keeping what was confirmed before it,
// and the notices name removed cards only, once the index no longer lists them.
TEST_F(CardCommitTest, RemovalsLeaveTombstonesAndCancelKeepsWhatWasConfirmed) {
  Open();
  Select(1);
  ASSERT_EQ(Commit("Brown\r\nchanged\r\n"), 1);  // a change the recovery would bring back
  std::vector<std::string> asked;
  const std::vector<int> answers = {kAnswerYes, kAnswerNo, kAnswerCancel};
  std::vector<std::pair<int, std::string>> notices;
  Services().notifyCardChanged = [&](int card, int count, const CardIndexEntry& e, int what) {
    if (what == kNoticeCardRemoved) notices.emplace_back(card, e.line);
    EXPECT_EQ(count, st_.CardCount()) << "notices follow the compaction";
  };
  auto removed = RemoveCards(st_, {2, 0, 1}, [&](const CardIndexEntry& e) {
    asked.emplace_back(e.line);
    return answers[asked.size() - 1];
  });
  Services().notifyCardChanged = nullptr;
  EXPECT_EQ(asked, (std::vector<std::string>{"Adams", "Brown", "Clark"}));
  EXPECT_EQ(removed, (std::vector<int>{0}));
  EXPECT_EQ(Lines(st_), (std::vector<std::string>{"Brown", "Clark"}));
  for (const auto& e : st_.index) EXPECT_FALSE(e.flags & kEntryDeleted);
  EXPECT_EQ(notices, (std::vector<std::pair<int, std::string>>{{0, "Adams"}}));

  // Removing the changed card too: no recovery brings either back.
  EXPECT_EQ(RemoveCards(st_, {0}), (std::vector<int>{0}));
  OpenCardfileState back = Recovered();
  EXPECT_EQ(Lines(back), (std::vector<std::string>{"Clark"}));
  // The last card leaves the blank card.
  Select(0);
  EXPECT_EQ(RemoveCards(st_, {0}).size(), 1u);
  EXPECT_EQ(st_.CardCount(), 1);
  EXPECT_TRUE(st_.index[0].flags & kEntryPlaceholder);
  EXPECT_FALSE(st_.hasCards);
}

// The files under the open cardfile cut short on disk: reading and committing say so, and no
// read returns bytes past the file or crashes.
TEST_F(CardCommitTest, FilesCutShortUnderTheOpenCardfileAreReportedNotRead) {
  Open();
  Select(0);
  ASSERT_EQ(Commit("Adams\r\nnew\r\n"), 1);
  const std::string working = ReadBytes(st_.workingPath);
  WriteBytes(st_.workingPath, working.substr(0, working.size() - 5));
  CardBody body;
  EXPECT_EQ(ReadCardRecord(st_, st_.index[0], body), 0);
  // The card file too: its last cards' bodies are gone.
  const std::string card = ReadBytes(path_);
  WriteBytes(path_, card.substr(0, card.size() - 12));
  EXPECT_EQ(ReadCardRecord(st_, st_.index[2], body), 0);
  // A commit of a card whose stored record cannot be read changes nothing.
  const auto before = Lines(st_);
  Select(2);
  EXPECT_EQ(Commit("Clark\r\nnew\r\n"), 0);
  EXPECT_EQ(Lines(st_), before);
}

// Find Next over the index lines: on past the last card only with a Yes to the question, back
// round to the start; nothing found gives message 97 and ends the search.
TEST_F(CardCommitTest, FindNextAsksBeforeGoingRoundAndReportsATextNotFound) {
  Open();  // Adams, Brown, Clark
  st_.searchText = "a";
  SetFindState(st_, 1, 0);
  Select(0);
  EXPECT_EQ(FindCardByIndexText(st_, kFindIndexLines, true), 2) << "Clark holds an a";
  questions_.clear();
  EXPECT_EQ(FindCardByIndexText(st_, kFindIndexLines, true), 0) << "from the last card on from the first";
  EXPECT_TRUE(questions_.empty());
  // Passing the end in the middle of a walk asks first.
  st_.searchText = "dam";
  Select(1);
  answer_ = kAnswerNo;
  EXPECT_EQ(FindCardByIndexText(st_, kFindIndexLines, true), -1);
  EXPECT_EQ(questions_, (std::vector<unsigned>{kMsgFindWrapForward}));
  EXPECT_EQ(st_.currentCard, 1) << "No leaves the card";
  EXPECT_EQ(st_.findState, 1);
  answer_ = kAnswerYes;
  EXPECT_EQ(FindCardByIndexText(st_, kFindIndexLines, true), 0);
  // Backward from Adams: the question of the start, then Clark.
  st_.searchText = "a";
  questions_.clear();
  EXPECT_EQ(FindCardByIndexText(st_, kFindIndexLines, false), 2);
  EXPECT_EQ(questions_, (std::vector<unsigned>{kMsgFindWrapBackward}));

  st_.searchText = "zz";
  ClearLastMessage();
  EXPECT_EQ(FindCardByIndexText(st_, kFindIndexLines, true), -1);
  EXPECT_EQ(LastMessage(), kMsgSearchTextNotFound);
  EXPECT_EQ(st_.findState, 0);
  EXPECT_EQ(st_.currentCard, 2);

  // Marked cards.
  st_.index[1].flags |= kEntryMarked;
  Select(2);
  EXPECT_EQ(FindCardByIndexText(st_, kFindMarked, true), 1);
}
