// The name list: sorted without case, duplicates dropped, its folder named by a registry value,
// a foreign file left alone, saves through an atomic replace.
#include "store/NameList.h"

#include "platform/sys/LastError.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Settings.h"
#include "tests/store/PlannerTestSupport.h"

#include <random>
#include <sys/stat.h>

using namespace store;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// The temporary folder is a member, so it exists before SetUp builds path_ from it and lasts until
// after TearDown. The settings are reloaded on both sides of a test because one test writes a
// registry value and changes the mode of the settings file.
class StoreNameList : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::ReloadSettingsForTest();
    path_ = cal_.folder() + "/NAMES.HVW";
  }
  void TearDown() override { sys::ReloadSettingsForTest(); }
  // A failed ASSERT ends this helper but not the test that called it, so the caller checks
  // NameListPath() right afterwards.
  void PointRegistryAtFolder() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kProgramRegistryKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::string folder = cal_.folder();
    // The length of a REG_SZ value counts the closing NUL, hence size() + 1.
    RegSetValueExA(key, "NameListFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
  }
  static std::string FileOf(const std::vector<std::string>& names) { return NameList::Serialize(names); }

  TempCalendar cal_;
  std::string path_;
};

}  // namespace

TEST_F(StoreNameList, LoadingBThenAThenaGivesAThenB) {
  // The input is unsorted and holds "A" and "a", which are equal without case. The spelling that
  // comes first in the file is the one expected to stay.
  WriteFileBytes(path_, FileOf({"b", "A", "a"}));
  NameList list(path_);
  ASSERT_EQ(list.Load(), NameListLoad::Loaded);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"A", "b"}));
  ASSERT_TRUE(list.Save());
  const std::string bytes = ReadFileBytes(path_);
  // The count is the 32-bit word right after the signature. It must be the 2 names left, not the 3
  // that were read.
  EXPECT_EQ(sys::LoadU32(bytes.data() + NameListSignature().size()), 2u);
  EXPECT_EQ(bytes, FileOf({"A", "b"}));
}

TEST_F(StoreNameList, ALongNameIsSavedAsItsFirst63Characters) {
  NameList list(path_);
  list.InsertSorted(std::string(70, 'n'));
  ASSERT_TRUE(list.Save());
  NameList back(path_);
  ASSERT_EQ(back.Load(), NameListLoad::Loaded);
  ASSERT_EQ(back.Names().size(), 1u);
  EXPECT_EQ(back.Names()[0], std::string(63, 'n'));
}

TEST_F(StoreNameList, AMissingFileIsStartedEmptyAndAForeignOneIsLeftUntouched) {
  NameList list(path_);
  EXPECT_EQ(list.Load(), NameListLoad::CreatedEmpty);
  // Load itself has written the empty list here, as Save was not called.
  EXPECT_EQ(ReadFileBytes(path_), FileOf({}));
  WriteFileBytes(path_, "somebody else's file");
  NameList other(path_);
  EXPECT_EQ(other.Load(), NameListLoad::ForeignFile);
  EXPECT_EQ(ReadFileBytes(path_), "somebody else's file");
}

TEST_F(StoreNameList, AShortLastFieldEndsTheList) {
  std::string bytes = FileOf({"one", "two"});
  // The count claims five names, but two follow, and the cut takes 10 bytes off the second one's
  // field. Reading stops at the incomplete field and still reports Loaded with what came before
  // it.
  sys::StoreU32(bytes.data() + NameListSignature().size(), 5);
  bytes.resize(bytes.size() - 10);
  WriteFileBytes(path_, bytes);
  NameList list(path_);
  ASSERT_EQ(list.Load(), NameListLoad::Loaded);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"one"}));
}

TEST_F(StoreNameList, ItsFolderComesFromTheRegistryReadWithoutWriteRights) {
  NameList list;
  EXPECT_EQ(list.Load(), NameListLoad::NoPath);
  EXPECT_FALSE(list.Save());
  PointRegistryAtFolder();
  ASSERT_EQ(NameListPath(), path_);
  // A settings store the user may not write still names the folder.
  const std::string settings = sys::SettingsFilePath();
  ASSERT_EQ(::chmod(settings.c_str(), 0400), 0);
  sys::ReloadSettingsForTest();
  EXPECT_EQ(NameListPath(), path_);
  ::chmod(settings.c_str(), 0600);
  // This is the object that had no path at the start of the test. Its Save now works, so the path
  // is looked up when needed and not fixed at construction.
  list.InsertSorted("x");
  EXPECT_TRUE(list.Save());
  EXPECT_EQ(ReadFileBytes(path_), FileOf({"x"}));
}

TEST_F(StoreNameList, DamagedFilesNeverCrashTheReaderAndStayUntouched) {
  const std::string good = FileOf({"alpha", "beta", "gamma"});
  std::mt19937 random(2115);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    // The bound is drawn again before each pass. The first pass is certain (0 < 1 at least) and i
    // = 6 can't pass, so one to six bytes are overwritten.
    for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    if (round % 4 == 0) bytes.resize(random() % bytes.size());
    NameList list(path_);
    NameListLoad result;
    if (round % 10 == 0) {  // through the file now and then: a damaged list is never rewritten
      WriteFileBytes(path_, bytes);
      result = list.Load();
      ASSERT_EQ(ReadFileBytes(path_), bytes);
    } else {
      result = list.Parse(bytes) ? NameListLoad::Loaded : NameListLoad::ForeignFile;
    }
    // The undamaged file holds three names, and damage must not make the reader report more.
    EXPECT_LE(list.Names().size(), 3u);
    if (result != NameListLoad::Loaded) {
      EXPECT_TRUE(list.Names().empty());
    }
  }
}
