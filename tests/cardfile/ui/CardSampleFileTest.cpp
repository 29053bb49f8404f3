// Writes the sample cardfile that `make run` can open (build/test-output/sample-300.hcf): 300
// cards with names, addresses and phones, a few of them marked.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>
#include <random>
#include <string>

#include "cardfile/CardCommit.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardServices.h"
#include "cardfile/WorkingFile.h"

using namespace card;

TEST(CardfileSample, ASampleOf300CardsIsWrittenAndReadsBack) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  SetCardDataFolder(home.path().toStdString());
  ResetServices();
  std::string folder;
  // The environment variable wins over the compiled-in folder. The temporary folder is the last
  // resort, and a sample written there disappears when home goes out of scope.
  if (const char* env = std::getenv("HALVERN_TEST_OUTPUT")) folder = env;
#ifdef HALVERN_TEST_OUTPUT
  if (folder.empty()) folder = HALVERN_TEST_OUTPUT;
#endif
  if (folder.empty()) folder = home.path().toStdString();
  QDir().mkpath(QString::fromStdString(folder));
  const std::string path = folder + "/sample-300.hcf";

  static const char* last[] = {"Adams", "Baker", "Clark", "Dubois", "Evans", "Fischer", "García", "Hansen",
                               "Ivanova", "Jensen", "Kowalski", "Larsen", "Müller", "Novak", "Olsen", "Rossi",
                               "Smith", "Tanaka", "Weber", "Young"};
  static const char* first[] = {"Anna", "Ben", "Chloé", "David", "Eva", "Felix", "Greta", "Hugo", "Ines", "Jonas"};
  static const char* city[] = {"Berlin", "Paris", "Roma", "Praha", "Madrid", "London", "Wien", "Oslo"};
  OpenCardfileState st;
  ASSERT_EQ(NewCardBook(st, "Name\r\nFirst name\r\nCity\r\nPhone\r\nEmail\r\n"), 1);
  st.SetIndexDefinition("Name, First name");
  // The fixed seed makes the generator give the same sequence on every run.
  std::mt19937 rng(300);
  for (int i = 0; i < 300; ++i) {
    // The new book already has one blank card for the first round. The other 299 rounds each put a
    // blank entry in front, which makes 300.
    if (i > 0) {
      CardIndexEntry fresh{};
      InitCardIndexEntry(fresh, 0, 0);
      st.index.insert(st.index.begin(), fresh);
    }
    st.currentCard = 0;
    st.currentEntry = st.index[0];
    st.currentEntry.flags |= kEntryChanged;
    const std::string l = last[rng() % 20], f = first[rng() % 10];
    // The number runs from 1000000 to 9999998, so it keeps seven digits.
    const std::string text = l + "\r\n" + f + "\r\n" + city[rng() % 8] + "\r\n+44 20 " +
                             std::to_string(1000000 + rng() % 8999999) + "\r\n" + f + "." + l + "@example.org\r\n";
    ASSERT_EQ(CommitCurrentCard(st, CardEdits{text, true, nullptr}), 1);
    // currentCard is read again after the commit, so the mark still hits the right card if the
    // commit files it at another index. The condition holds for 0, 37 and so on up to 296: nine
    // cards.
    if (i % 37 == 0) st.index[st.currentCard].flags |= kEntryMarked;
  }
  ASSERT_EQ(CardFileSave(st, path), 1);
  OpenCardfileState back;
  InitCardFileState(back);
  ASSERT_EQ(CardFileOpen(back, path, true), 1);
  EXPECT_EQ(back.CardCount(), 300);
}
