/*
 * Writes settings through the Intl functions and reads them back, by section and name, by product
 * and version, or by registry key, then checks the path and text helpers. Written values stay in
 * the store of the test home for the rest of the program, so a test must not assume that a section
 * is untouched. The last tests also change the active code page and PATH, which belong to the
 * whole process, and put the old values back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/maker/IntlLibrary.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Settings.h"

namespace {

TEST(IntlSettings, NamedSettingsRoundTripAsDecimalText) {
  ASSERT_TRUE(IntlWriteNamedInt("Options", "Width", -42));
  int out = 0;
  EXPECT_EQ(IntlReadNamedInt("Options", "Width", 7, &out), -42);
  EXPECT_EQ(out, -42);
  char text[16];
  ASSERT_TRUE(IntlReadNamedString(text, "Options", "Width", sizeof text));
  EXPECT_STREQ(text, "-42");  // stored as decimal text
  // A missing value yields the default both as the result and through the out pointer.
  EXPECT_EQ(IntlReadNamedInt("Options", "Missing", 7, &out), 7);
  EXPECT_EQ(out, 7);
  ASSERT_TRUE(IntlWriteNamedString("Options", "Width", "wide"));
  EXPECT_EQ(IntlReadNamedInt("Options", "Width", 7, nullptr), 7);  // not a number: the default
}

TEST(IntlSettings, SettingsSurviveARestartOfTheStore) {
  ASSERT_TRUE(IntlWriteNamedString("Main", "DATA", "/home/user/planner/"));
  // Both reads below have to find a value written before the reload. The section name "Main" is
  // the last part of the registry path, so the two ways of reading meet at the same value.
  sys::ReloadSettingsForTest();
  char text[64];
  ASSERT_TRUE(IntlReadNamedString(text, "Main", "DATA", sizeof text));
  EXPECT_STREQ(text, "/home/user/planner/");
  // Where the planner store reads the data folder directly.
  ASSERT_TRUE(IntlReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Halvern Desktop\\Version 1\\Main", "DATA",
                                     text, sizeof text));
  EXPECT_STREQ(text, "/home/user/planner/");
}

TEST(IntlSettings, StringReadsAreCutOnCharacterBoundaries) {
  ASSERT_TRUE(IntlWriteNamedString("Texts", "Name", "ab\xe6\x97\xa5"));
  char text[8];
  std::memset(text, '#', sizeof text);
  // Size 4 leaves three bytes of text. After "ab" only one is free, too few for the three-byte
  // character, so it is dropped whole.
  ASSERT_TRUE(IntlReadNamedString(text, "Texts", "Name", 4));
  EXPECT_STREQ(text, "ab");
  EXPECT_EQ(text[4], '#');
  EXPECT_FALSE(IntlReadNamedString(text, "Texts", "Missing", sizeof text));
  EXPECT_STREQ(text, "");
}

TEST(IntlSettings, AnotherProductsSettings) {
  ASSERT_TRUE(IntlWriteAppString("Other Planner", "Version 2", "Files", "Default", "/a/b.cal"));
  char text[32];
  ASSERT_TRUE(IntlReadAppString(text, "Other Planner", "Version 2", "Files", "Default", sizeof text));
  EXPECT_STREQ(text, "/a/b.cal");
  EXPECT_FALSE(IntlReadAppString(text, "Other Planner", "Version 3", "Files", "Default", sizeof text));
  EXPECT_FALSE(IntlReadNamedString(text, "Files", "Default", sizeof text));  // not our product's
}

TEST(IntlSettings, RegistryValues) {
  // Registry integers are stored as REG_DWORD, unlike named settings, which are stored as text.
  // The string read further down turns the number into "12".
  ASSERT_TRUE(IntlWriteRegistryInt(HKEY_LOCAL_MACHINE, "Software\\Test", "Count", 12));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Test", 0, KEY_READ, &key), 0);
  // The size is passed in and out: it must hold the room in value before the query.
  DWORD type = 0, value = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), 0);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 12u);
  char text[16];
  ASSERT_TRUE(IntlReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Test", "Count", text, sizeof text));
  EXPECT_STREQ(text, "12");
  ASSERT_TRUE(IntlWriteRegistryString(HKEY_LOCAL_MACHINE, "Software\\Test\\Shell", "open"));
  ASSERT_TRUE(IntlReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Test\\Shell", "", text, sizeof text));
  EXPECT_STREQ(text, "open");
  EXPECT_FALSE(IntlReadRegistryString(HKEY_LOCAL_MACHINE, "Software\\Nowhere", "", text, sizeof text));
}

TEST(IntlText, PathSeparatorsAndCharacters) {
  char path[32] = "/home/ann/";
  IntlStripBackslash(path);
  EXPECT_STREQ(path, "/home/ann");
  IntlStripBackslash(path);
  EXPECT_STREQ(path, "/home/ann");
  IntlAppendBackslash(path);
  EXPECT_STREQ(path, "/home/ann/");
  IntlAppendBackslash(path);
  EXPECT_STREQ(path, "/home/ann/");
  // A lone separator is the root folder, so stripping leaves it alone.
  char root[4] = "/";
  IntlStripBackslash(root);
  EXPECT_STREQ(root, "/");
  EXPECT_EQ(IntlLastBackslashIndex("C:\\data\\file.txt"), 7);
  EXPECT_EQ(IntlLastBackslashIndex("file.txt"), -1);
  EXPECT_EQ(IntlFileNameIndex("/a/b.txt"), 3);
  EXPECT_EQ(IntlFileNameIndex("c:b.txt"), 2);
  const char* text = "a,b";
  EXPECT_EQ(IntlFindChar(text, ','), text + 1);
  EXPECT_EQ(IntlFindChar(text, ';'), nullptr);
  // Searching for 0 finds the terminator, as strchr does.
  EXPECT_EQ(IntlFindChar(text, 0), text + 3);
  EXPECT_TRUE(IntlIsBlank("   "));
  EXPECT_FALSE(IntlIsBlank("  x"));
  EXPECT_STREQ(IntlSkipBlanks("  x "), "x ");

  const UINT old = sys::ActiveCodePage();
  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  EXPECT_EQ(IntlCodePage(), CP_SHIFT_JIS);
  // 表 (0x95 0x5C) ends in the byte of a backslash; it is no separator.
  const char* hyo = "a\\\x95\x5c";
  // The bytes are 'a', a backslash, then 0x95 0x5C as one character. The last separator is
  // therefore at index 1, and a plain byte search would wrongly give 3.
  EXPECT_EQ(IntlLastBackslashIndex(hyo), 1);
  EXPECT_EQ(IntlFindChar(hyo + 2, '\\'), nullptr);
  char sjisPath[8] = "a\x95\x5c";
  // The final byte equals a backslash but is the second half of a character, so a separator still
  // has to be added.
  IntlAppendBackslash(sjisPath);
  EXPECT_STREQ(sjisPath, "a\x95\x5c/");
  sys::SetActiveCodePage(old);
}

}  // namespace

namespace {

TEST(IntlText, AssociatedProgramIsTheDesktopOpenerOnTheSearchPath) {
  const std::string bin = std::string(std::getenv("HOME")) + "/bin";
  std::filesystem::create_directories(bin);
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n";
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  // The text is copied because the pointer from getenv may no longer be valid after setenv.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // A relative folder (here the current one) is never searched.
  setenv("PATH", (".:" + bin).c_str(), 1);
  char program[254];
  EXPECT_TRUE(IntlAssociatedProgram("report.txt", program, sizeof program));
  EXPECT_EQ(program, bin + "/xdg-open");
  // The opener is still on the path, but a name without an extension has no associated program.
  EXPECT_FALSE(IntlAssociatedProgram("README", program, sizeof program));
  EXPECT_STREQ(program, "");
  EXPECT_FALSE(IntlAssociatedProgram("report.txt", program, 5));  // the path does not fit
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(IntlAssociatedProgram("report.txt", program, sizeof program));
  setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
