// The pick-lists: entries that never move, revive and reuse, the file's bytes and its damage
// checks, and a save cut short by a killed process.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "panes/PickLists.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace panes;

class PanesPickLists : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal_;
  PickLists lists_ = DefaultPickLists();
};

TEST_F(PanesPickLists, AMissingFileGivesThreeListsOfTheEmptyChoiceAndAnEmptyStockList) {
  // Emptied beforehand, so that the load has to put the empty choice back itself; with the default
  // lists left alone, a load that did nothing would pass.
  lists_.lists[0].entries.clear();
  ASSERT_EQ(LoadPickLists(cal_.base(), lists_), 1);
  for (int kind : {kCallLabelList, kCategory1List, kCategory2List}) {
    ASSERT_EQ(PickListByKind(kind, lists_)->entries.size(), 1u) << kind;
    EXPECT_EQ(PickListByKind(kind, lists_)->entries[0].Text(), EmptyChoiceText());
    EXPECT_EQ(PickListByKind(kind, lists_)->entries[0].deleted, 0);
  }
  EXPECT_TRUE(PickListByKind(kStockTextList, lists_)->entries.empty());
  EXPECT_EQ(PickListByKind(13099, lists_), nullptr);
  EXPECT_EQ(LoadPickLists("", lists_), -3) << "no calendar, no file";
  EXPECT_EQ(SavePickLists("", lists_), -3);
  EXPECT_EQ(AddPickListEntry("x", 13099, lists_), -1);
}

TEST_F(PanesPickLists, ADeletedTextAddedAgainIsRevivedAtItsOldIndex) {
  // The results tell what happened: 2 for a text that was not in the list, 1 for a deleted one
  // taken back into use. The list already holds the empty choice at 0, so "Work" gets index 1 and
  // "Home" index 2.
  ASSERT_EQ(AddPickListEntry("Work", kCategory1List, lists_), 2);
  ASSERT_EQ(AddPickListEntry("Home", kCategory1List, lists_), 2);
  ASSERT_EQ(DeletePickListEntry("Work", kCategory1List, lists_), 1);
  int index = -1;
  bool deleted = false;
  // A deleted entry is still found, with its flag reported beside the index. Entries keep their
  // index for life, so whatever refers to a label by number goes on meaning the same text.
  ASSERT_EQ(FindPickListText("Work", &index, &deleted, kCategory1List, lists_), 3);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(AddPickListEntry("Work", kCategory1List, lists_), 1);
  ASSERT_EQ(FindPickListText("Work", &index, &deleted, kCategory1List, lists_), 3);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(PickListByKind(kCategory1List, lists_)->entries.size(), 3u);
  // The result is 2 when no entry has exactly this text. Both output pointers may be null when
  // only the result matters.
  EXPECT_EQ(FindPickListText("work", nullptr, nullptr, kCategory1List, lists_), 2);  // case counts
  EXPECT_EQ(DeletePickListEntry("absent", kCategory1List, lists_), -3);
  // The list has entries 0 to 2, so index 3 is the first one past its end.
  EXPECT_EQ(RenamePickListEntry("x", 3, kCategory1List, lists_), -3);
}

TEST_F(PanesPickLists, AFullListRefusesANewTextUnlessADeletedEntryOtherThanTheLastCanBeReused) {
  PickList& list = *PickListByKind(kStockTextList, lists_);
  // The stock list starts without an empty choice, so "text i" sits at index i and the last entry
  // is "text 126".
  for (int i = 0; i < kPickListMaxEntries; ++i)
    ASSERT_EQ(AddPickListEntry("text " + std::to_string(i), kStockTextList, lists_), 2) << i;
  EXPECT_EQ(AddPickListEntry("one more", kStockTextList, lists_), -4);
  // The last entry deleted is not reused.
  ASSERT_EQ(DeletePickListEntry("text 126", kStockTextList, lists_), 1);
  EXPECT_EQ(AddPickListEntry("one more", kStockTextList, lists_), -4);
  ASSERT_EQ(DeletePickListEntry("text 40", kStockTextList, lists_), 1);
  // The deleted entry 40 would be the one to reuse, but a reserved mark keeps it out of reach.
  // Clearing the mark below is the only change before the add succeeds.
  list.entries[40].reserved = 1;  // held: not reusable either
  EXPECT_EQ(AddPickListEntry("one more", kStockTextList, lists_), -4);
  list.entries[40].reserved = 0;
  // Reuse gives 2 like a plain append, as the text is new to the list. The new text shows up at
  // index 40 and the number of entries stays at the limit.
  EXPECT_EQ(AddPickListEntry("one more", kStockTextList, lists_), 2);
  EXPECT_EQ(list.entries[40].Text(), "one more");
  EXPECT_EQ(list.entries[40].deleted, 0);
  EXPECT_EQ(list.entries.size(), static_cast<std::size_t>(kPickListMaxEntries));
}

TEST_F(PanesPickLists, TheFileHoldsTheTagAndEachListsCountAndEntriesAndReadsBackByteForByte) {
  ASSERT_EQ(AddPickListEntry("Urgent", kCallLabelList, lists_), 2);
  ASSERT_EQ(AddPickListEntry("Meeting at {Name}", kStockTextList, lists_), 2);
  ASSERT_EQ(DeletePickListEntry("Urgent", kCallLabelList, lists_), 1);
  // A link other than zero, so that the comparison at the end would notice if the field were not
  // saved or not read.
  PickListByKind(kCategory2List, lists_)->entries[0].link = 3;
  ASSERT_EQ(SavePickLists(cal_.base(), lists_), 1);
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(PickListFilePath(cal_.base()), bytes));
  // The parts are a head of 26 bytes, a two-byte count for each of the four lists and 55 bytes for
  // each entry. Three empty choices, "Urgent" and the stock text make five entries, 309 bytes in
  // all.
  ASSERT_EQ(bytes.size(), 26u + 4 * 2 + 5 * 55u);
  EXPECT_EQ(bytes.substr(0, 8), "HVPICK30");
  EXPECT_EQ(bytes.substr(9, 17), std::string(17, '\0'));
  // The call labels come first: their count is at 26, the empty choice at 28 and "Urgent" at 28 +
  // 55 = 83. An entry begins with its deleted flag, and its text starts 6 bytes in and ends with a
  // zero byte.
  EXPECT_EQ(sys::LoadU16(bytes.data() + 26), 2);                    // call labels
  EXPECT_EQ(sys::LoadU16(bytes.data() + 28), 0);                    // the empty choice, in use
  EXPECT_EQ(sys::LoadU16(bytes.data() + 28 + 55), 1);               // the deleted flag of "Urgent"
  EXPECT_EQ(bytes.substr(28 + 55 + 6, 7), std::string("Urgent\0", 7));
  PickLists read;
  ASSERT_EQ(LoadPickLists(cal_.base(), read), 1);
  // Writing the lists read back and comparing the bytes covers all that the file stores, without
  // naming the fields one by one.
  EXPECT_EQ(PickListFileBytes(read), bytes);
}

TEST_F(PanesPickLists, DamagedFilesAreRefusedWholeAndLeaveTheListsAsTheyWere) {
  ASSERT_EQ(AddPickListEntry("Keep me", kStockTextList, lists_), 2);
  const std::string good = PickListFileBytes(lists_);
  const std::string before = good;
  // The fixed seed makes each run damage the same bytes, so a failing round can be repeated by its
  // number.
  std::mt19937 random(21);
  int refused = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    // Each kind of damage gets a quarter of the rounds. The remainder in the first case makes the
    // text at least one byte shorter, while the last case may add nothing at all and so leave a
    // good file.
    switch (round % 4) {
      case 0: bytes.resize(random() % bytes.size()); break;                         // short
      case 1: bytes[26 + (random() % 4) * 2] = static_cast<char>(random()); break;  // counts
      case 2:
        for (int i = 0; i < 8; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
        break;
      default: bytes += std::string(random() % 300, static_cast<char>(random()));
    }
    // A fresh copy each round, so that a file accepted in one round cannot affect the comparison
    // in the next.
    PickLists target = lists_;
    const int result = ParsePickListFile(bytes, target);
    if (result != 1) {
      ++refused;
      // A refused file must not have changed a single list, even if the damage lies behind entries
      // that were already read without trouble.
      ASSERT_EQ(PickListFileBytes(target), before) << round;
      continue;
    }
    // Some damage still gives a readable file, for instance a changed letter in a text. Accepting
    // it is fine as long as the counts and text lengths stay within their limits.
    for (const PickList& list : target.lists) {
      ASSERT_LE(list.entries.size(), static_cast<std::size_t>(kPickListMaxEntries));
      for (const PickListEntry& e : list.entries) ASSERT_LT(e.Text().size(), static_cast<std::size_t>(kPickListTextRoom));
    }
  }
  // Without this bound the loop would also pass if the parser accepted nearly everything.
  EXPECT_GT(refused, 500);
  // A count past the file's end and one above 127 are refused.
  std::string longCount = good;
  // The count of the first list becomes 200, which is above the limit as well as more than the
  // entries that follow.
  sys::StoreU16(reinterpret_cast<unsigned char*>(longCount.data()) + 26, 200);
  EXPECT_EQ(ParsePickListFile(longCount, lists_), -3);
  // The same refusal through a real file: three bytes are missing, so the last entry is
  // incomplete.
  ASSERT_TRUE(sys::ReplaceFileAtomically(PickListFilePath(cal_.base()), good.substr(0, good.size() - 3)));
  EXPECT_EQ(LoadPickLists(cal_.base(), lists_), -3);
  EXPECT_EQ(PickListFileBytes(lists_), before);
}

TEST_F(PanesPickLists, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNewOneWhole) {
  // There must be a complete file before the first round, or a child killed early would leave
  // nothing to read.
  ASSERT_EQ(SavePickLists(cal_.base(), lists_), 1);
  const std::string path = PickListFilePath(cal_.base());
  std::string oldBytes;
  ASSERT_TRUE(sys::ReadWholeFile(path, oldBytes));
  PickLists bigger = lists_;
  for (int i = 0; i < 100; ++i) ASSERT_EQ(AddPickListEntry("label " + std::to_string(i), kCallLabelList, bigger), 2);
  const std::string newBytes = PickListFileBytes(bigger);
  for (int round = 0; round < 20; ++round) {
    // The child saves the same lists over and over until it is killed and so never returns into
    // the test. Even rounds write the short lists, odd ones the long ones.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) SavePickLists(cal_.base(), (round % 2) ? bigger : lists_);
    }
    ::usleep(static_cast<useconds_t>(200 + round * 150));
    ::kill(child, SIGKILL);
    // Waiting for the child's end comes before the read, so that nothing is writing any more when
    // the file is looked at; it also clears the dead process away.
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string bytes;
    ASSERT_TRUE(sys::ReadWholeFile(path, bytes));
    // Both contents are accepted in each round, as the file a round starts from may be what an
    // earlier one left. The plain comparison keeps the bytes out of the failure message, which
    // gives the size instead.
    ASSERT_TRUE(bytes == oldBytes || bytes == newBytes) << "round " << round << " size " << bytes.size();
    PickLists read;
    ASSERT_EQ(LoadPickLists(cal_.base(), read), 1);
  }
}

}  // namespace
