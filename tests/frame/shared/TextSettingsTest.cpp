/*
 * Checks settings that are named by resource string ids, the stop characters, and overwriting file
 * copies. The resource library is loaded once and shared by the fixture's tests, which pass its
 * handle along with the ids. Written values are read back as integer, number and string to show
 * how each reader treats the same stored text. The tests share one setting, so the first read,
 * which expects the default, has to come before any write to it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "frame/shared/TextSettings.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "tests/platform/maker/IntlHomeSupport.h"

namespace {

// The packed resource library of this build, loaded as the program loads it.
class ResourceLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    library_ = LoadLibraryA("uitext.dll");
  }
  static void TearDownTestSuite() {
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so no test uses a null library
  // handle.
  void SetUp() override { ASSERT_NE(library_, nullptr) << "the resource library is missing"; }
  static HMODULE library_;
};
HMODULE ResourceLibraryTest::library_ = nullptr;

constexpr UINT kMain = RID_STRING(35);
constexpr UINT kData = RID_STRING(1339);
constexpr UINT kMissing = 65530;  // no string of the library

TEST_F(ResourceLibraryTest, SettingsByResourceIdRoundTrip) {
  EXPECT_EQ(IntlReadIntSetting(library_, kMain, kData, 5), 5);
  ASSERT_TRUE(IntlWriteIntSetting(library_, kMain, kData, 1998));
  EXPECT_EQ(IntlReadIntSetting(library_, kMain, kData, 5), 1998);
  LONG number = 0;
  EXPECT_TRUE(IntlReadNumberSetting(library_, kMain, kData, 10, &number));
  EXPECT_EQ(number, 1998);
  // The setting named by the ids is the one named by their texts.
  char text[64];
  ASSERT_TRUE(IntlReadNamedString(text, "Main", "DATA", sizeof text));
  EXPECT_STREQ(text, "1998");

  ASSERT_TRUE(IntlWriteStringSetting(library_, kMain, kData, "0x1F"));
  // The stored text is parsed on reading, and the 0x prefix makes it hexadecimal: 1F is 31. Text
  // that is no number, like the path below, gives the caller's default instead.
  EXPECT_EQ(IntlReadIntSetting(library_, kMain, kData, 5), 31);
  ASSERT_TRUE(IntlWriteStringSetting(library_, kMain, kData, "/data/"));
  EXPECT_EQ(IntlReadIntSetting(library_, kMain, kData, 5), 5);
  EXPECT_FALSE(IntlReadNumberSetting(library_, kMain, kData, 10, &number));
  ASSERT_TRUE(IntlReadStringSetting(library_, kMain, kData, text, sizeof text));
  EXPECT_STREQ(text, "/data/");

  // A name that is no resource string names no setting.
  EXPECT_FALSE(IntlWriteIntSetting(library_, kMain, kMissing, 1));
  EXPECT_EQ(IntlReadIntSetting(library_, kMain, kMissing, 9), 9);
  EXPECT_FALSE(IntlReadStringSetting(library_, kMain, kMissing, text, sizeof text));
  // The buffer still held "/data/" from the read above, so this shows that a failed read empties
  // it.
  EXPECT_STREQ(text, "");
}

TEST_F(ResourceLibraryTest, ReadSettingOrDefault) {
  ASSERT_TRUE(IntlWriteStringSetting(library_, kMain, kData, "/planner/"));
  char text[8];
  std::memset(text, '#', sizeof text);
  ReadSettingOrDefault(kMain, kData, text, 5, "none");
  // A size of 5 means four characters and the terminator. The default text is cut the same way,
  // and the byte at index 5 must stay untouched.
  EXPECT_STREQ(text, "/pla");
  ReadSettingOrDefault(kMissing, kData, text, 5, "default");
  EXPECT_STREQ(text, "defa");
  EXPECT_EQ(text[5], '#');
}

TEST_F(ResourceLibraryTest, StopCharacters) {
  // Each buffer has exactly the room needed: the stop characters and a terminator.
  char one[2] = "x";
  LoadStopChar(one);
  EXPECT_STREQ(one, "\t");
  char two[3] = "xx";
  LoadStopChars(two);
  EXPECT_STREQ(two, "\r\n");
}

TEST(TextFiles, CopyFileOverwriteTellsTheTruth) {
  const std::string dir = std::getenv("HOME");
  const std::string source = dir + "/source.txt", target = dir + "/target.txt";
  // The streams are temporaries, destroyed at the end of their statements, so both files are
  // flushed and closed before the copy starts.
  std::ofstream(source) << "new";
  std::ofstream(target) << "old";
  EXPECT_TRUE(CopyFileOverwrite(source.c_str(), target.c_str()));
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "new");
  EXPECT_FALSE(CopyFileOverwrite((dir + "/missing.txt").c_str(), target.c_str()));
  EXPECT_FALSE(CopyFileOverwrite(source.c_str(), (dir + "/no/such/folder/x.txt").c_str()));
}

}  // namespace
