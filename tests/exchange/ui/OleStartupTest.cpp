// Drag and drop's start and end, and the card file type recorded in the settings store (and
// nowhere else) at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../ExchangeTestSupport.h"
#include "exchange/ShellFileType.h"
#include "exchange/ui/OleStartup.h"
#include "platform/maker/IntlSettings.h"
#include "platform/win/Ole.h"
#include "platform/win/TestSupport.h"

namespace {

class ExchangeOleStartup : public exchtest::ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    hv::test::Init();
  }
  void TearDown() override {
    exch::ShutdownOle();
    ExchangeTest::TearDown();
  }
  static std::string Default(const std::string& key) {
    char text[512];
    if (!IntlReadRegistryString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, text, sizeof text)) return "<none>";
    return text;
  }
  std::size_t FilesUnder(const std::string& sub) const {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_ + sub)) n += e.is_regular_file();
    return n;
  }
};

constexpr char kKey[] = "FileTypes\\Halvern.CardFile";

TEST_F(ExchangeOleStartup, StartUpRecordsTheCardFileTypeInTheSettingsStoreOnly) {
  ASSERT_EQ(exch::InitOle("/opt/halvern/bin/"), 1);
  EXPECT_TRUE(exch::IsOleStarted());
  EXPECT_EQ(Default(kKey), "Halvern Desktop Card File");
  EXPECT_EQ(Default(std::string(kKey) + "\\shell\\open\\command"), "/opt/halvern/bin/halvern");
  EXPECT_EQ(Default(std::string(kKey) + "\\shell\\open\\exchange"), "");
  // No desktop entry, MIME package or anything else in the user's data folder or home.
  EXPECT_EQ(FilesUnder("/data"), 0u);
  EXPECT_EQ(FilesUnder("/home"), 0u);
  exch::ShutdownOle();
  EXPECT_FALSE(exch::IsOleStarted());
}

TEST_F(ExchangeOleStartup, ADescriptionAlreadyThereIsKeptAndTheProgramPathFollowsTheInstallFolder) {
  ASSERT_TRUE(IntlWriteRegistryString(HKEY_CLASSES_ROOT, kKey, "My own card files"));
  ASSERT_EQ(exch::RegisterShellFileType("/usr/local/bin/"), 1);
  EXPECT_EQ(Default(kKey), "My own card files");
  EXPECT_EQ(Default(std::string(kKey) + "\\shell\\open\\command"), "/usr/local/bin/halvern");
  ASSERT_EQ(exch::RegisterShellFileType("/srv/other/"), 1);
  EXPECT_EQ(Default(std::string(kKey) + "\\shell\\open\\command"), "/srv/other/halvern");
}

TEST_F(ExchangeOleStartup, OnlyTheFirstStartIsEndedByItsShutDown) {
  // Drag and drop already running (started by someone else): this start neither owns nor ends it.
  ASSERT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(exch::InitOle("/opt/halvern/bin/"), 0);
  EXPECT_FALSE(exch::IsOleStarted());
  exch::ShutdownOle();
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);  // still running: the outer start holds it
  OleUninitialize();
  OleUninitialize();
  EXPECT_EQ(OleInitialize(nullptr), S_OK);  // fully ended
  OleUninitialize();
  EXPECT_EQ(exch::InitOle("/opt/halvern/bin/"), 1);
  exch::ShutdownOle();
  EXPECT_EQ(OleInitialize(nullptr), S_OK);  // its shut-down ended it
  OleUninitialize();
}

}  // namespace
