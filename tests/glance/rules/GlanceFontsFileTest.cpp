/*
 * Checks the glance font file from several sides: its exact size and round trip, refusal of wrong
 * counts and short data, random damage, and a writer killed in the middle of saving. The tests
 * share one sample builder whose records differ from each other, so a shifted or mixed-up record
 * shows.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

#include "glance/rules/GlanceFontsFile.h"
#include "platform/sys/File.h"
#include "tests/glance/rules/GlanceRulesTestSupport.h"

namespace {

using glance::GlanceFontRecords;

// Points rise with the index, odd records are bold and only record 3 is italic. Sample(8)
// therefore gives record 3 the values 11, 700 and italic, which the round trip checks.
GlanceFontRecords Sample(int points) {
  GlanceFontRecords records;
  for (int i = 0; i < glance::kGlanceFontRecords; ++i) {
    records[i].face = "Face" + std::to_string(i);
    records[i].points = static_cast<std::int16_t>(points + i);
    records[i].weight = i % 2 ? 700 : 400;
    records[i].italic = i == 3;
  }
  return records;
}

class GlanceFontsFile : public glance_test::GlanceRulesTest {};

TEST_F(GlanceFontsFile, WritesNineRecordsOf41BytesAndReadsThemBack) {
  const std::string path = folder_ + "/glance.fnt";
  ASSERT_TRUE(glance::WriteGlanceFontsFile(path, Sample(8)));
  std::string bytes;
  ASSERT_TRUE(sys::ReadWholeFile(path, bytes));
  // A two-byte count plus 9 * 41 bytes of records makes 371.
  EXPECT_EQ(bytes.size(), 371u);
  // The count is stored low byte first. The explicit length 2 keeps the zero byte in the expected
  // string.
  EXPECT_EQ(bytes.substr(0, 2), std::string("\x09\x00", 2));
  GlanceFontRecords back;
  ASSERT_TRUE(glance::ReadGlanceFontsFile(path, back));
  EXPECT_EQ(back[3].face, "Face3");
  EXPECT_EQ(back[3].points, 11);
  EXPECT_EQ(back[3].weight, 700);
  EXPECT_EQ(back[3].italic, 1);
  EXPECT_EQ(back[8].slotBit, 0);
}

TEST_F(GlanceFontsFile, RefusesFilesThatNameMoreRecordsThanTheyHoldOrFewerThanNine) {
  const std::string good = glance::BuildGlanceFontsFile(Sample(8));
  GlanceFontRecords out = Sample(20);
  EXPECT_FALSE(glance::ParseGlanceFontsFile(good.substr(0, 2 + 300), out));  // count 9, 300 bytes
  std::string eight = good;
  // Only the count changes here. All the record bytes are still present, so the refusal comes from
  // the count being below nine.
  eight[0] = 8;
  EXPECT_FALSE(glance::ParseGlanceFontsFile(eight, out));
  std::string huge = good;
  huge[0] = '\xFF';
  huge[1] = '\xFF';
  EXPECT_FALSE(glance::ParseGlanceFontsFile(huge, out));
  EXPECT_FALSE(glance::ParseGlanceFontsFile(std::string(1, '\x09'), out));
  EXPECT_EQ(out[0].points, 20);  // a refused file changes nothing
  EXPECT_FALSE(glance::ReadGlanceFontsFile(folder_ + "/none.fnt", out));
}

TEST_F(GlanceFontsFile, ThousandsOfDamagedFilesGiveARefusalOrNineRecords) {
  // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
  std::mt19937 random(107);
  const std::string good = glance::BuildGlanceFontsFile(Sample(8));
  for (int i = 0; i < 3000; ++i) {
    std::string bytes = good;
    for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
    // About half the files are also cut to a random length, which may be zero or the full size.
    if (random() % 2) bytes.resize(random() % (bytes.size() + 1));
    GlanceFontRecords out;
    if (glance::ParseGlanceFontsFile(bytes, out)) {
      for (const auto& r : out) ASSERT_LE(r.face.size(), 31u);
    }
  }
}

TEST_F(GlanceFontsFile, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  const std::string path = folder_ + "/glance.fnt";
  ASSERT_TRUE(glance::WriteGlanceFontsFile(path, Sample(8)));
  for (int round = 0; round < 20; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child saves in an endless loop, alternating between 8 and 9 points, and so never
      // returns into the test framework.
      for (int i = 0;; ++i) glance::WriteGlanceFontsFile(path, Sample(8 + i % 2));
    }
    // The wait grows from 2 ms to 11.5 ms over the rounds, so the kill lands at different moments
    // of a save.
    usleep(2000 + round * 500);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting reaps the child and makes sure it has ended before the file is read.
    waitpid(child, &status, 0);
    GlanceFontRecords back;
    ASSERT_TRUE(glance::ReadGlanceFontsFile(path, back)) << "round " << round;
    EXPECT_TRUE(back[0].points == 8 || back[0].points == 9);
  }
}

}  // namespace
