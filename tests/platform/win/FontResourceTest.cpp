/*
 * Adds a font file by path and checks, through the return values and the family list of the Qt
 * font database, that adds are counted: two adds of one file need two removes, and a third remove
 * fails.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTemporaryDir>
#include <filesystem>

#include "platform/win/Windows.h"
#include "WinTestFixture.h"

namespace {

class PlatformFontResource : public WinTest {};

TEST_F(PlatformFontResource, AFontFileJoinsTheFontTableUntilEveryAddIsRemoved) {
  // A font file the test owns: a copy of the first TrueType file of the system's fonts.
  std::filesystem::path source;
  // The walk has no fixed order, so which font is taken differs by machine; the checks hold for
  // whichever it is.
  for (const auto& entry : std::filesystem::recursive_directory_iterator("/usr/share/fonts")) {
    if (entry.path().extension() == ".ttf") {
      source = entry.path();
      break;
    }
  }
  ASSERT_FALSE(source.empty()) << "the test needs one TrueType font of the system";
  QTemporaryDir folder;
  const std::string file = folder.path().toStdString() + "/symbols.ttf";
  std::filesystem::copy_file(source, file);
  // Counted before the first add, so the last check compares with the fonts already there.
  const qsizetype before = QFontDatabase::families().size();

  EXPECT_EQ(AddFontResourceA((folder.path().toStdString() + "/missing.ttf").c_str()), 0);
  EXPECT_EQ(AddFontResourceA(file.c_str()), 1);
  EXPECT_EQ(AddFontResourceA(file.c_str()), 1) << "a second add of the same file";
  EXPECT_TRUE(RemoveFontResourceA(file.c_str()));
  EXPECT_TRUE(RemoveFontResourceA(file.c_str()));
  EXPECT_FALSE(RemoveFontResourceA(file.c_str())) << "more removes than adds";
  EXPECT_EQ(QFontDatabase::families().size(), before);
}

}  // namespace
