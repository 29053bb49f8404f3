// The calendar's backup copy of its repeat-pattern file, its pending journals, and packed text
// extents.
#include <gtest/gtest.h>

#include <fstream>

#include "FrameTestFixture.h"
#include "frame/FileBackup.h"
#include "frame/FrameState.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Runs ManageFileBackup through its four modes on real files, then checks the pending-journal test
// and the packed text extent. The test's own name goes into the path prefix, so the files of one
// test never meet those of another. SetUp clears the frame state before it loads the resource
// library into it; TearDown deletes the files by the same prefix and clears the state again.
class FrameFileBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    TempRoot();
    frame::ResetFrameState();
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    // No separator follows the test name: the suffix is glued straight on, giving names such as
    // "backup-<test>RPAT.HVW" in the temp root.
    base_ = TempRoot() + "/backup-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    for (const char* s : {"RPAT.HVW", "RPAT.HVJ", "CALL.HVJ"}) sys::DeleteFilePath(base_ + s);
    frame::ResetFrameState();
  }
  std::string Read(const std::string& path) {
    std::string text;
    sys::ReadWholeFile(path, text);
    return text;
  }
  std::string base_;
};

TEST_F(FrameFileBackup, ModesMakeRestoreDeleteAndRenewTheCopy) {
  const std::string data = base_ + "RPAT.HVW", copy = base_ + "RPAT.HVJ";
  std::ofstream(data) << "first";
  frame::ManageFileBackup(base_, 1);
  EXPECT_EQ(Read(copy), "first");
  std::ofstream(data, std::ios::trunc) << "second";
  frame::ManageFileBackup(base_, 1);
  EXPECT_EQ(Read(copy), "first") << "mode 1 keeps an existing copy";
  frame::ManageFileBackup(base_, 4);
  EXPECT_EQ(Read(copy), "second") << "mode 4 renews it";
  std::ofstream(data, std::ios::trunc) << "third";
  frame::ManageFileBackup(base_, 2);
  EXPECT_EQ(Read(data), "second") << "mode 2 puts the copy back";
  EXPECT_FALSE(sys::FileExists(copy));
  frame::ManageFileBackup(base_, 2);
  EXPECT_EQ(Read(data), "second") << "without a copy the data file stays";
  // Mode 2 used up the copy, so mode 1 makes a new one for mode 3 to delete.
  frame::ManageFileBackup(base_, 1);
  frame::ManageFileBackup(base_, 3);
  EXPECT_FALSE(sys::FileExists(copy));
}

TEST_F(FrameFileBackup, PendingMeansAJournalHoldsRecords) {
  EXPECT_EQ(frame::CalendarWorkFilesPending(base_), 0);
  // The unnamed stream creates the file and closes it at the end of the statement, leaving zero
  // bytes.
  std::ofstream(base_ + "CALL.HVJ");
  EXPECT_EQ(frame::CalendarWorkFilesPending(base_), 0) << "an empty journal";
  std::ofstream(base_ + "CALL.HVJ") << "a record";
  EXPECT_EQ(frame::CalendarWorkFilesPending(base_), 1);
}

TEST_F(FrameFileBackup, TextExtentIsPackedHeightOverWidth) {
  hv::test::Init();
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Halvern", 7, &size));
  // Height goes in the high word and width in the low one: 50 wide by 16 high gives 0x00100032.
  EXPECT_EQ(frame::TextExtentPacked(dc, "Halvern", 7), static_cast<DWORD>(size.cy) << 16 | static_cast<DWORD>(size.cx));
  EXPECT_EQ(frame::TextExtentPacked(nullptr, "Halvern", 7), 0u);
  DeleteDC(dc);
  EXPECT_EQ(frame::GetDisplayKind(), 2) << "a colour screen of more than 350 lines";
}

}  // namespace
}  // namespace frametest
