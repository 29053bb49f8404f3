/*
 * Checks how a list of world clocks is stored in a file of fixed size: 8 records of 152 bytes,
 * 1216 in all. The fixture gives each test a directory and a path in it, and the tests either
 * write a list and read it back or put raw bytes there for the reader. Names too long for their
 * fields are cut, and a file of the wrong size is refused without touching the caller's list.
 * Content alone does not make a file damaged, so the reader has to keep every name within its
 * field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/maker/ClockFile.h"
#include "platform/sys/File.h"

namespace fs = std::filesystem;

namespace {

struct MakerClockFile : ::testing::Test {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  fs::path dir = fs::temp_directory_path() / ("hv_clocks_" + std::to_string(::getpid()));
  std::string path;
  void SetUp() override {
    fs::create_directories(dir);
    path = (dir / zn::kClockFileName).string();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the test reads it.
  void WriteBytes(const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
};

}  // namespace

TEST_F(MakerClockFile, ListRoundTripsThroughTheFixedRecords) {
  zn::ClockList list;
  list[0] = {"Oslo", "Norway", "", false, true, 0};
  list[1] = {"Tokyo", "Japan", "Head office", true, false, 7};
  list[5] = {std::string(40, 'x'), "R", std::string(70, 'd'), false, false, 0};  // cut to the fields
  ASSERT_TRUE(zn::WriteClockFile(path, list));
  EXPECT_EQ(fs::file_size(path), 1216u);
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(path, bytes));
  // The second record starts at byte 152. Each name field is one byte longer than the longest name
  // read back: 25 + 1 puts the region at 26, and 35 + 1 more puts the display name at 62.
  EXPECT_EQ(bytes.substr(152, 5), std::string("Tokyo"));
  EXPECT_EQ(bytes[152 + 26], 'J');                   // region at 26
  EXPECT_EQ(bytes.substr(152 + 62, 4), "Head");      // display name at 62
  EXPECT_EQ(bytes[152 + 124], 1);                    // shown instead of the city name
  EXPECT_EQ(bytes[128], 0);                          // 0 marks the home clock
  EXPECT_EQ(bytes[152 + 128], 1);

  zn::ClockList back;
  ASSERT_EQ(zn::ReadClockFile(path, back), zn::ClockFileResult::Ok);
  EXPECT_TRUE(back[0].home);
  EXPECT_FALSE(back[1].home);
  EXPECT_EQ(back[1].ShownName(), "Head office");
  EXPECT_EQ(back[0].ShownName(), "Oslo");
  EXPECT_EQ(back[1].extra, 7);
  EXPECT_EQ(back[5].city, std::string(25, 'x'));
  EXPECT_EQ(back[5].display, std::string(61, 'd'));
  EXPECT_FALSE(back[2].Used());
  EXPECT_FALSE(back[2].home);  // a free slot is never the home clock, whatever its flag
}

TEST_F(MakerClockFile, NamesAreCutOnWholeCharacters) {
  zn::ClockList list;
  // The text is 24 + 2 = 26 bytes. Cutting at byte 25 would leave half a letter, so the whole
  // letter goes and 24 bytes remain.
  list[0].city = std::string(24, 'a') + "\xC3\xA9";  // the two-byte letter does not fit in 25
  ASSERT_TRUE(zn::WriteClockFile(path, list));
  zn::ClockList back;
  ASSERT_EQ(zn::ReadClockFile(path, back), zn::ClockFileResult::Ok);
  EXPECT_EQ(back[0].city, std::string(24, 'a'));
}

TEST_F(MakerClockFile, DamagedFileIsRefusedAndTheListKept) {
  zn::ClockList list;
  list[0].city = "Kept";
  // One byte short, one byte over and empty: only the exact size is accepted. The same list is
  // passed in each time, so a partial read would show.
  for (const std::string& bytes : {std::string(1215, '\0'), std::string(1217, '\0'), std::string()}) {
    WriteBytes(bytes);
    EXPECT_EQ(zn::ReadClockFile(path, list), zn::ClockFileResult::Damaged) << bytes.size();
    EXPECT_EQ(list[0].city, "Kept");
  }
  fs::remove(path);
  EXPECT_EQ(zn::ReadClockFile(path, list), zn::ClockFileResult::Missing);
}

namespace {

TEST_F(MakerClockFile, NamesEndWithinTheirFieldsWhateverTheFileHolds) {
  // The size is right but no field holds a terminating zero, so the names can end only at their
  // field widths.
  std::string bytes(1216, 'x');
  WriteBytes(bytes);
  zn::ClockList list;
  ASSERT_EQ(zn::ReadClockFile(path, list), zn::ClockFileResult::Ok);
  EXPECT_EQ(list[0].city, std::string(25, 'x'));
  EXPECT_EQ(list[0].region, std::string(35, 'x'));
  EXPECT_EQ(list[7].city.size(), 25u);

  // The seed is fixed, so a failing round comes up again with the same bytes on the next run.
  std::mt19937 random(1216);
  for (int round = 0; round < 2000; ++round) {
    for (auto& c : bytes) c = static_cast<char>(random() % 256);
    WriteBytes(bytes);
    zn::ClockList damaged;
    ASSERT_EQ(zn::ReadClockFile(path, damaged), zn::ClockFileResult::Ok);
    for (const zn::Clock& clock : damaged) {
      ASSERT_LE(clock.city.size(), 25u);
      ASSERT_LE(clock.region.size(), 35u);
      ASSERT_LE(clock.display.size(), 61u);
    }
  }
}

}  // namespace
