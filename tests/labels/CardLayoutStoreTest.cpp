/*
 * Checks that card layouts survive being stored in an open card file and read back.
 * LoadCardLayouts fills the layouts and a CardLayoutsState that remembers what was loaded;
 * StoreCardLayouts compares against that state and appends only after an edit, which the tests see
 * from the flags and offset of st_.layout. The last test forks a child that stores and saves,
 * kills it at some moment, and opens the file again to see that it holds either the old layouts or
 * the new ones.
 */
#include "labels/CardLayoutStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>

#include "cardfile/CardFileFormat.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "labels/LayoutEditing.h"
#include "tests/labels/LabelsTestSupport.h"
#include "tests/support/UserFolders.h"

namespace {

using namespace labels;

class LabelsCardLayoutStore : public ::testing::Test {
 protected:
  // The user folders are redirected before the card book is made. A failed ASSERT here keeps the
  // test body from running.
  void SetUp() override {
    halvern_test::PointUserFoldersInto(dir_.Path());
    setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    card::SetCardDataFolder(dir_.Path() + "/");
    ASSERT_EQ(card::NewCardBook(st_, "Name\r\nStreet\r\n"), 1);
  }
  // Declared before st_, so the folder is removed only after st_ has been destroyed.
  labels_test::TempFolder dir_;
  card::OpenCardfileState st_;
};

// Makes a layout whose elements are field lists of one field each; ordinals must have one entry
// per element, here 0, 1, 2 and so on.
EditedLayout Layout(const char* name, int elements) {
  EditedLayout e;
  e.name = name;
  e.width = 2.5;
  e.height = 1.5;
  for (int i = 0; i < elements; ++i) {
    LayoutElement el;
    el.kind = kKindFieldList;
    el.fieldCount = 1;
    e.elements.push_back(el);
    e.ordinals.push_back(static_cast<std::uint8_t>(i));
  }
  return e;
}

TEST_F(LabelsCardLayoutStore, EditedLayoutsAreStoredOnceAndReadBack) {
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", layouts, state), 1);
  EXPECT_FALSE(state.damaged);
  EXPECT_EQ(layouts.count, 0);
  // With nothing stored, entry 0 still carries the default name passed in, although count is 0.
  EXPECT_EQ(layouts.entries[0].Name(), "Default");
  const card::CardLayoutBlock before = st_.layout;
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  // The unary plus hands EXPECT_EQ a promoted copy instead of a reference to the member itself.
  EXPECT_EQ(+st_.layout.flags, +before.flags) << "unchanged layouts write nothing";

  ASSERT_TRUE(AddCardLayout(layouts, Layout("Address", 2)));
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.flags, card::kBlockInWorkingFile);
  const std::uint32_t offset = st_.layout.offset;
  // The store before this must also have brought state up to date; otherwise this call would see
  // the same edit again and append a second copy.
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.offset, offset) << "a second close with no edit appends nothing";

  CardLayouts back;
  CardLayoutsState backState;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", back, backState), 1);
  EXPECT_EQ(back.count, 1);
  EXPECT_EQ(back.entries[0].Name(), "Address");
  EXPECT_EQ(back.elements.size(), 2u);
  // A fresh load ends with the same remembered bytes as the store left behind, so loading and
  // closing without an edit finds no difference.
  EXPECT_EQ(backState.loadedItem, state.loadedItem);
  EXPECT_EQ(backState.loadedPart, state.loadedPart);
}

TEST_F(LabelsCardLayoutStore, ADamagedLayoutPartReadsAsTheDefaultAndIsKeptUntilAnEdit) {
  // The damage is built in a copy: its count byte claims three layouts while the item holds 100
  // filler bytes. The copy becomes the current block only once the append has succeeded.
  card::CardLayoutBlock block = st_.layout;
  block.layouts[offsets::kCardCount] = 3;  // three layouts, no elements: unsound
  ASSERT_EQ(card::AppendCardLayoutItem(st_, nullptr, block, std::vector<std::uint8_t>(100, 0xEE)), 1);
  st_.layout = block;
  const std::uint32_t offset = st_.layout.offset;
  CardLayouts layouts;
  CardLayoutsState state;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", layouts, state), 1);
  EXPECT_TRUE(state.damaged);
  EXPECT_EQ(layouts.count, 0);
  EXPECT_TRUE(layouts.elements.empty());
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_EQ(+st_.layout.offset, offset) << "the damaged part stays until the user edits";
  ASSERT_TRUE(AddCardLayout(layouts, Layout("New", 1)));
  ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
  EXPECT_NE(+st_.layout.offset, offset);
  CardLayouts back;
  CardLayoutsState backState;
  ASSERT_EQ(LoadCardLayouts(st_, "Default", back, backState), 1);
  EXPECT_FALSE(backState.damaged);
  EXPECT_EQ(back.count, 1);
}


// A process that stores an edited layout and saves the card file is killed at a random moment:
// the card file opens whole, its layouts sound and either the old ones or the new.
TEST_F(LabelsCardLayoutStore, AKilledLayoutStoreOrSaveLeavesTheOldLayoutsOrTheNew) {
  const std::string path = dir_.Path() + "/kill.hcf";
  {
    // The starting point of every run: one layout, "Old", with two elements, saved to disk.
    CardLayouts layouts;
    CardLayoutsState state;
    ASSERT_EQ(LoadCardLayouts(st_, "Default", layouts, state), 1);
    ASSERT_TRUE(AddCardLayout(layouts, Layout("Old", 2)));
    ASSERT_EQ(StoreCardLayouts(st_, layouts, state), 1);
    ASSERT_EQ(card::CardFileSave(st_, path), 1);
  }
  std::string saved;
  ASSERT_TRUE(sys::ReadWholeFile(path, saved));
  // Puts back the saved bytes and deletes the working file, so that no run starts from what a
  // killed child left. A failed ASSERT in here leaves only the lambda, not the test.
  auto open = [&](card::OpenCardfileState& st) {
    ASSERT_TRUE(sys::ReplaceFileAtomically(path, saved));
    sys::DeleteFilePath(card::WorkingFilePath(path));
    st = card::OpenCardfileState{};
    card::InitCardFileState(st);
    ASSERT_EQ(card::CardFileOpen(st, path, false), 1);
  };
  // Runs in the child too, where a failed gtest check would not reach the parent, so each step
  // that fails has its own exit code instead.
  auto storeAndSave = [&](card::OpenCardfileState& st) {
    CardLayouts layouts;
    CardLayoutsState state;
    if (LoadCardLayouts(st, "Default", layouts, state) != 1 || !AddCardLayout(layouts, Layout("New", 3))) return 2;
    if (StoreCardLayouts(st, layouts, state) != 1) return 3;
    return card::CardFileSave(st, path) == 1 ? 0 : 4;
  };
  card::OpenCardfileState st;
  open(st);
  // One complete run is timed to find out how long the window for the kills has to be.
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(storeAndSave(st), 0);
  const int durationUs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  CardLayouts whole;
  CardLayoutsState wholeState;
  ASSERT_EQ(LoadCardLayouts(st, "Default", whole, wholeState), 1);
  ASSERT_EQ(whole.count, 2);
  const int newElements = whole.entries[1].count;
  // The fixed seed repeats the same series of random numbers. A delay lies between 0 and one and a
  // half times the measured time, so with 1000 microseconds it is 0 to 1499 and some kills may
  // come after the save.
  std::mt19937 rng(2026);
  int oldOnes = 0, newOnes = 0;
  for (int run = 0; run < 200; ++run) {
    // Opened before the fork, so the child inherits the open state and the delay covers only
    // loading, storing and saving.
    open(st);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips the exit handlers and the flushing of buffers the child shares in copy with the
    // parent.
    if (child == 0) ::_exit(storeAndSave(st));
    ::usleep(static_cast<useconds_t>(rng() % static_cast<unsigned>(std::max(200, durationUs * 3 / 2))));
    ::kill(child, SIGKILL);
    // Waiting for the child makes sure it has stopped writing before the file is opened again.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A killed child has not exited normally and passes; a child that finished before the kill
    // must have returned 0.
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "the store failed in run " << run;
    card::OpenCardfileState again;
    card::InitCardFileState(again);
    ASSERT_EQ(card::CardFileOpen(again, path, false), 1) << "run " << run;
    CardLayouts back;
    CardLayoutsState backState;
    ASSERT_EQ(LoadCardLayouts(again, "Default", back, backState), 1) << "run " << run;
    EXPECT_FALSE(backState.damaged) << "run " << run;
    ASSERT_TRUE(back.count == 1 || back.count == 2) << "run " << run << ": " << +back.count;
    EXPECT_EQ(back.entries[0].Name(), "Old") << "run " << run;
    EXPECT_EQ(back.entries[0].count, 2) << "run " << run;
    if (back.count == 2) {
      EXPECT_EQ(back.entries[1].Name(), "New") << "run " << run;
      EXPECT_EQ(back.entries[1].count, newElements) << "run " << run;
    }
    (back.count == 2 ? newOnes : oldOnes) += 1;
  }
  // How the kills divide depends on the machine's timing, so the numbers are printed and not
  // checked.
  std::cout << oldOnes << " kills kept the old layouts, " << newOnes << " found the new\n";
}

}  // namespace
