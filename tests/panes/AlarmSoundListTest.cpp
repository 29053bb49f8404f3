// The alarm sound list: wave files by name, at most 128, and the list file's bytes.
#include <gtest/gtest.h>

#include "panes/AlarmSoundList.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "store/StoreKinds.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace panes;

// Builds folders of small wave files, lists them and checks the list file byte by byte. Folder
// makes the input, ListAlarmSounds turns it into names, WriteAlarmSoundListFile stores them under
// the calendar's base path, and ListFile reads the raw bytes back. The file is a row of 320-byte
// blocks: a header holding the count at byte 16, then one block for each name. Seeding an empty
// sound folder is tested separately, with its result read through the same listing call.
class PanesAlarmSoundList : public ::testing::Test {
 protected:
  planner_test::TempCalendar cal_;
  std::string Folder(int waves) {
    const std::string folder = cal_.folder() + "/media" + std::to_string(waves);
    sys::CreateFolderTree(folder);
    // The highest number is written first, so a list in name order cannot simply be the order of
    // creation.
    for (int i = waves - 1; i >= 0; --i) {
      char name[32];
      std::snprintf(name, sizeof name, "s%03d.wav", i);
      sys::ReplaceFileAtomically(folder + "/" + name, "RIFF");
    }
    // This file has no wave extension and must not be listed, so even Folder(0) is not an empty
    // directory.
    sys::ReplaceFileAtomically(folder + "/readme.txt", "x");
    return folder;
  }
  std::string ListFile() {
    std::string bytes;
    sys::ReadWholeFile(cal_.DataName(store::kAlarmSoundsKind), bytes);
    return bytes;
  }
};

TEST_F(PanesAlarmSoundList, AFolderWithoutWaveFilesWritesTheHeaderAlone) {
  const auto names = ListAlarmSounds(Folder(0));
  EXPECT_TRUE(names.empty());
  ASSERT_TRUE(WriteAlarmSoundListFile(cal_.base(), names));
  const std::string bytes = ListFile();
  ASSERT_EQ(bytes.size(), 320u);
  EXPECT_EQ(bytes.substr(0, 11), std::string("HVWALARM30\0", 11));
  EXPECT_EQ(sys::LoadU32(bytes.data() + 16), 0u);
  EXPECT_EQ(bytes.substr(11), std::string(309, '\0'));
}

TEST_F(PanesAlarmSoundList, AFolderOf130WaveFilesListsTheFirst128ByName) {
  const auto names = ListAlarmSounds(Folder(130));
  ASSERT_EQ(names.size(), 128u);
  EXPECT_EQ(names.front(), "s000.wav");
  EXPECT_EQ(names.back(), "s127.wav");
  ASSERT_TRUE(WriteAlarmSoundListFile(cal_.base(), names));
  const std::string bytes = ListFile();
  // One header block and 128 name blocks make 129, although the folder holds 130 waves.
  ASSERT_EQ(bytes.size(), 320u * 129);
  EXPECT_EQ(sys::LoadU32(bytes.data() + 16), 128u);
  // Block 0 is the header, so name i starts at 320 * (i + 1): s005.wav is at byte 1920.
  EXPECT_EQ(bytes.substr(320 * 6, 9), std::string("s005.wav\0", 9));
  EXPECT_EQ(bytes.substr(320 * 6 + 9, 311), std::string(311, '\0'));
}

TEST_F(PanesAlarmSoundList, AnEmptySoundFolderIsSeededWithTheChime) {
  const std::string chime = cal_.folder() + "/chime.wav";
  ASSERT_TRUE(sys::ReplaceFileAtomically(chime, "RIFFchime"));
  const std::string folder = cal_.folder() + "/sounds";
  EXPECT_TRUE(SeedSoundFolder(folder, chime));
  EXPECT_EQ(ListAlarmSounds(folder), std::vector<std::string>{"chime.wav"});
  // A missing source file makes seeding answer false.
  EXPECT_FALSE(SeedSoundFolder(cal_.folder() + "/other", cal_.folder() + "/missing.wav"));
}

}  // namespace
