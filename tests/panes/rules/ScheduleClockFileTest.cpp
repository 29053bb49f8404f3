/*
 * Writes clock files into a temporary folder and loads them back, to pin down which files are
 * accepted and how their names and home clock are read. A helper lays out eight records byte by
 * byte, and the tests change its arguments, its length or its contents before writing. The same
 * path is used again within a test, so each load sees the latest write. The last cases fill the
 * file with arbitrary bytes, where the home index and the name lengths must still stay in range.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "panes/rules/ScheduleClockFile.h"
#include "platform/sys/LittleEndian.h"

namespace {

class PanesScheduleClockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/hv-clocks-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    path_ = folder_ + "/" + kClockFileName;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Eight records: city "City<i>", region "Region<i>", display "Shown<i>"; record `home` is the
  // home clock, with `localWord` after it.
  static std::string Records(int home, std::uint32_t localWord) {
    // The copies below bring no terminator; the zero bytes already here end each name.
    std::string bytes(kClockFileSize, '\0');
    for (int i = 0; i < 8; ++i) {
      char* r = bytes.data() + i * kClockRecordSize;
      const std::string n = std::to_string(i);
      std::memcpy(r, ("City" + n).c_str(), 5);
      std::memcpy(r + 26, ("Region" + n).c_str(), 7);
      std::memcpy(r + 62, ("Shown" + n).c_str(), 6);
      // A nonzero word at 124 makes the clock show its display name, and record 3 is the one that
      // has it; the others show their city.
      sys::StoreU32(r + 124, i == 3 ? 1u : 0u);
      // The home clock is marked by a zero, not by a one.
      sys::StoreU32(r + 128, i == home ? 0u : 1u);
      sys::StoreU32(r + 132, i == home ? localWord : 7u);
    }
    return bytes;
  }
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next load.
  void Write(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

  std::string folder_, path_;
};

TEST_F(PanesScheduleClockFile, AValidFileGivesItsNamesAndItsHomeClock) {
  Write(Records(5, 0));
  const ClockList list = LoadClockFile(path_);
  ASSERT_TRUE(list.valid);
  EXPECT_TRUE(list.localMarked);
  EXPECT_EQ(list.home, 5);
  EXPECT_EQ(list.clocks[0].shown, "City0");
  EXPECT_EQ(list.clocks[3].shown, "Shown3") << "the record asks for its display name";
  EXPECT_EQ(list.clocks[7].region, "Region7");

  Write(Records(5, 9));
  EXPECT_FALSE(LoadClockFile(path_).localMarked) << "the word after the home word must be 0 too";
}

TEST_F(PanesScheduleClockFile, OnlyAFileOfExactlyEightRecordsIsRead) {
  for (std::size_t size : {std::size_t(0), kClockFileSize - 1, kClockFileSize + 1, std::size_t(5000)}) {
    std::string bytes = Records(2, 0);
    // Cutting or padding good records leaves the length as the reason for refusal. At one byte too
    // many all the records are intact, and still no name is taken over.
    bytes.resize(size, '\0');
    Write(bytes);
    const ClockList list = LoadClockFile(path_);
    EXPECT_FALSE(list.valid) << size;
    EXPECT_EQ(list.clocks[2].shown, "") << size;
  }
  EXPECT_FALSE(LoadClockFile(folder_ + "/missing.dat").valid);
}

TEST_F(PanesScheduleClockFile, NamesEndWithinTheirFieldsWhateverTheFileHolds) {
  // The length is right, so the file is valid, but no name has a terminator. Each stops one byte
  // short of its field: 26 bytes for the city give 25, and 36 for the region give 35.
  std::string bytes(kClockFileSize, 'x');
  Write(bytes);
  const ClockList list = LoadClockFile(path_);
  ASSERT_TRUE(list.valid);
  EXPECT_EQ(list.clocks[0].city, std::string(25, 'x'));
  EXPECT_EQ(list.clocks[0].region, std::string(35, 'x'));
  EXPECT_EQ(list.clocks[7].city.size(), 25u);

  std::mt19937 random(1216);
  for (int round = 0; round < 2000; ++round) {
    for (auto& c : bytes) c = static_cast<char>(random() % 256);
    Write(bytes);
    const ClockList damaged = LoadClockFile(path_);
    // Random words will hardly ever mark a home clock, yet the index must still point at one of
    // the eight.
    ASSERT_TRUE(damaged.home >= 0 && damaged.home < 8);
    for (const ClockEntry& clock : damaged.clocks) {
      ASSERT_LE(clock.city.size(), 25u);
      ASSERT_LE(clock.region.size(), 35u);
      ASSERT_LE(clock.shown.size(), 61u);
    }
  }
}

}  // namespace
