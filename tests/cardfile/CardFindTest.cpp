// The search in the cards' texts reads every card as it is now: saved cards from the card file,
// unsaved ones from the working file, and after the question at an end, what changed while the
// question was open. The files are read through a window, front to back or back to front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardFind.h"
#include "cardfile/CardIo.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

class CardFind : public CardTest {
 protected:
  // Six saved cards; "needle" is in the saved texts of cards 1 and 4.
  void Open() {
    Fixture f;
    for (const char* text : {"Adams\r\n1\r\n", "Baker\r\nneedle\r\n", "Clark\r\n3\r\n", "Davis\r\n4\r\n",
                             "Evans\r\nneedle\r\n", "Foster\r\n6\r\n"}) {
      FixtureCard c;
      c.text = text;
      c.line = std::string(text).substr(0, std::string(text).find('\r'));
      f.cards.push_back(c);
    }
    path_ = Path("people.hcf");
    WriteBytes(path_, BuildCardFile(f));
    InitCardFileState(st_);
    ASSERT_EQ(CardFileOpen(st_, path_, false), 1);
    ASSERT_EQ(st_.CardCount(), 6);
    st_.searchText = "needle";
  }
  // A new text for card n, stored in the working file as a commit stores it.
  void Change(int n, const std::string& text) {
    ASSERT_EQ(WriteCardRecord(st_, st_.index[static_cast<std::size_t>(n)], CardBody{text, {}, {}}), 1);
  }
  // The cards a walk from `from` finds, one search after another until it comes back.
  std::vector<int> Walk(int from, bool forward) {
    std::vector<int> found;
    st_.currentCard = from;
    for (int i = 0; i < 8; ++i) {
      const CardTextHit hit = FindCardText(st_, "", 0, 0, kFindCardTexts, forward, false);
      if (hit.card < 0 || (!found.empty() && hit.card == found.front())) break;
      found.push_back(hit.card);
      st_.currentCard = hit.card;
    }
    return found;
  }
  std::string path_;
  OpenCardfileState st_;
};

TEST_F(CardFind, FindsTheSavedCardsAndTheUnsavedEditsInBothDirections) {
  Open();
  Change(2, "Clark\r\nneedle now\r\n");  // found only in the working file
  Change(4, "Evans\r\nno longer\r\n");   // its saved text must not be found
  EXPECT_EQ(Walk(0, true), (std::vector<int>{1, 2}));
  EXPECT_EQ(Walk(5, false), (std::vector<int>{2, 1}));
  EXPECT_TRUE(questions_.empty());
}

TEST_F(CardFind, ACardChangedWhileTheQuestionAtTheEndIsOpenIsReadAsItIsNow) {
  Open();
  Change(1, "Baker\r\nplain\r\n");
  Change(4, "Evans\r\nplain\r\n");
  // The walk from card 2 finds nothing up to the last card; while the user is asked whether to
  // go on from the first, card 0 gets the text (in the working file, past its end before).
  card::Services().askQuestion = [this](unsigned id, const std::string&) {
    questions_.push_back(id);
    Change(0, "Adams\r\nneedle at last\r\n");
    return kAnswerYes;
  };
  st_.currentCard = 2;
  const CardTextHit hit = FindCardText(st_, "", 0, 0, kFindCardTexts, true, true);
  EXPECT_EQ(questions_, std::vector<unsigned>{kMsgFindWrapForward});
  EXPECT_EQ(hit.card, 0);
  EXPECT_EQ(hit.position, 7u);
}

// Reads in any order through a window much smaller than the file give the file's bytes.
TEST_F(CardFind, AWindowReadsGiveTheFilesBytesForwardsAndBackwards) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(static_cast<char>('a' + i % 26));
  WriteBytes(Path("bytes"), bytes);
  DiskFile file(Path("bytes"), DiskFile::Mode::Read);
  ReadAhead window(file, 64);
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at + 10 <= bytes.size(); at += 13) starts.push_back(at);
  for (std::size_t k = starts.size(); k-- > 0;) starts.push_back(starts[k]);
  starts.insert(starts.end(), {5, 990, 0, 500, 499, 3});
  for (std::size_t at : starts) {
    char got[10];
    ASSERT_TRUE(window.ReadAt(at, got, sizeof got)) << at;
    EXPECT_EQ(std::string(got, sizeof got), bytes.substr(at, 10)) << at;
  }
  char past[10];
  EXPECT_FALSE(window.ReadAt(995, past, sizeof past));
}

}  // namespace
