/*
 * Checks a settings store that answers registry calls from one text file, and profile calls that
 * read and write ini files. Tests write through the API, then either drop the in-memory state with
 * ReloadSettingsForTest or read the file directly, so that a value held only in memory cannot pass
 * for a saved one. Others change the files from outside, inject write failures, or watch the
 * folder through inotify to count reads and rewrites. The store, the injected failure and the
 * active code page are shared by the process, which is why the fixture resets the first two around
 * each test.
 */
#include "platform/sys/Settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "TempHome.h"

namespace {

// Each test starts from an empty store in its own home, and leaves no store state behind.
class SysSettings : public ::testing::Test {
 protected:
  void SetUp() override { sys::ReloadSettingsForTest(); }
  // An injected failure still armed when a test ends early would hit a write of the next test, so
  // it is cleared before the store is dropped.
  void TearDown() override {
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    sys::ReloadSettingsForTest();
  }
  // As a member it is built before SetUp and destroyed after TearDown, so both reloads run while
  // the temporary home is in place.
  sys_test::TempHome home;
};

// The size passed includes the closing NUL, as REG_SZ data should. A null or empty name addresses
// the key's default value.
LONG SetString(HKEY key, const char* name, const char* value) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(std::strlen(value) + 1));
}

// Passes the four bytes of the number in memory order, the form in which REG_DWORD data is given.
LONG SetDword(HKEY key, const char* name, DWORD value) {
  return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// Failures come back as marker texts in angle brackets instead of test assertions, so a comparison
// prints what went wrong and the function also works inside a forked child. The data, NUL
// included, must fit in 256 bytes. The NUL is required and then cut off: "yes" arrives as size 4
// and is returned with length 3.
std::string GetString(HKEY root, const char* path, const char* name) {
  HKEY key;
  if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<no key>";
  char buf[256];
  DWORD size = sizeof buf, type = 0;
  LONG rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "<error " + std::to_string(rc) + ">";
  if (type != REG_SZ || size == 0 || buf[size - 1] != '\0') return "<bad type or size>";
  return std::string(buf, size - 1);
}

// Runs `check` where the config folder cannot be written, even for root (a child process that
// gives up its rights). True when it returned true.
bool RunWithoutWriteAccess(const std::string& root, const std::function<bool()>& check) {
  // Permission bits do bind an ordinary user, so taking the write bit off the folder is enough and
  // no child process is needed.
  if (::getuid() != 0) {
    ::chmod((root + "/config/Corvane").c_str(), 0555);
    bool ok = check();
    ::chmod((root + "/config/Corvane").c_str(), 0755);
    return ok;
  }
  ::chmod(root.c_str(), 0755);
  ::chmod((root + "/config").c_str(), 0755);
  ::chmod((root + "/config/Corvane").c_str(), 0555);
  // Root passes over permission bits, so the check runs in a child that gives root up. The two
  // outer folders were opened to 0755 first because the child's new user must still be able to
  // pass through them.
  pid_t pid = ::fork();
  if (pid == 0) {
    // The group is changed first: once the user is no longer root, setgid would be refused. The
    // child then leaves through _exit, which skips the exit handlers and destructors it inherited,
    // and hands its result back as the exit code.
    bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && check();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::chmod((root + "/config/Corvane").c_str(), 0755);
  // A child killed by a signal has no exit code to trust, so it counts as a failed check.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes one value of each kind, drops the state in memory, and reads them back through the API
// and then as file text.
TEST_F(SysSettings, RegistryRoundTripsAcrossARestart) {
  HKEY key;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Corvane\\Halvern\\Calendar", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Backslashes, quotes and a newline are the characters that could break a line-based file, so
  // this value tests the escaping.
  ASSERT_EQ(SetString(key, "LastFile", "C:\\odd \"name\"\nwith newline"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "Interval", 30), ERROR_SUCCESS);
  const BYTE blob[] = {0, 1, 0xFF};
  ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
  // A null name stores the default value, which is read back below with an empty name.
  ASSERT_EQ(SetString(key, nullptr, "default value"), ERROR_SUCCESS);
  RegCloseKey(key);

  sys::ReloadSettingsForTest();  // as if the program started again

  // Every root reaches the same store; key and value names compare without case.
  EXPECT_EQ(GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\corvane\\HALVERN\\calendar", "lastfile"),
            "C:\\odd \"name\"\nwith newline");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Corvane\\Halvern\\Calendar", ""), "default value");
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Corvane\\Halvern\\Calendar", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD value = 0, size = sizeof value, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Interval", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 30u);
  BYTE out[8];
  size = sizeof out;
  EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, out, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(std::memcmp(out, blob, 3), 0);
  RegCloseKey(key);

  // The store is a readable text file.
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), text));
  EXPECT_NE(text.find("[Software\\Corvane\\Halvern\\Calendar]\n"), std::string::npos) << text;
  // Numbers are stored as eight hexadecimal digits: 30 is 1e, padded to 0000001e.
  EXPECT_NE(text.find("\"Interval\"=dword:0000001e\n"), std::string::npos) << text;
  // In the file the backslash is doubled, the quotes are escaped and the newline becomes a
  // backslash and an n, so the value stays on one line.
  EXPECT_NE(text.find("\"LastFile\"=\"C:\\\\odd \\\"name\\\"\\nwith newline\"\n"), std::string::npos) << text;
}

// Covers size queries, short buffers, missing names, wrong data sizes and stale handles, where
// callers rely on the exact error code.
TEST_F(SysSettings, QueryEdgeCases) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Test", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Name", "abcdef"), ERROR_SUCCESS);
  DWORD size = 0, type = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7u) << "the size asked for counts the NUL";
  char small[4] = "xyz";
  // The size is both input and output: it held 7 after the call above and must again say how much
  // room there is. "abcdef" needs 7 bytes and only 4 are offered.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_STREQ(small, "xyz") << "a too-small buffer is left alone";
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  // REG_DWORD data must be four bytes long; two are refused.
  EXPECT_EQ(RegSetValueExA(key, "Bad", 0, REG_DWORD, reinterpret_cast<const BYTE*>("ab"), 2), ERROR_INVALID_PARAMETER);
  HKEY missing;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "a closed key is stale";
  EXPECT_EQ(RegQueryValueExA(key, "Name", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
  // A made-up handle has to be recognised as unknown and reported, not followed as a pointer.
  EXPECT_EQ(RegQueryValueExA(reinterpret_cast<HKEY>(0x1234), "Name", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(SysSettings, EnumerateAndDelete) {
  HKEY app, sub;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\App", &app), ERROR_SUCCESS);
  // "Beta\Inner" creates the missing parent Beta as well. The listing below covers direct subkeys
  // only, so it shows Beta and not Inner.
  for (const char* name : {"Zeta", "alpha", "Beta\\Inner"}) {
    ASSERT_EQ(RegCreateKeyA(app, name, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
  }
  std::vector<std::string> names;
  char name[64];
  for (DWORD i = 0;; ++i) {
    // The call replaces the size with the length of the name, without its NUL, so the full room
    // must be given again in each round.
    DWORD size = sizeof name;
    LONG rc = RegEnumKeyExA(app, i, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(size, std::strlen(name));
    names.push_back(name);
  }
  // The order ignores case; a byte-wise sort would put "alpha" last, behind both capitals.
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
  // "alpha" needs six bytes with its NUL, so room for three is too little.
  DWORD tiny = 3;
  EXPECT_EQ(RegEnumKeyExA(app, 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  ASSERT_EQ(SetDword(app, "One", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(app, "Two", 2), ERROR_SUCCESS);
  DWORD size = sizeof name, type = 0, data = 0, dataSize = sizeof data;
  // Values are counted from 0, so index 1 is the second of the two and index 2 is past the end.
  EXPECT_EQ(RegEnumValueA(app, 1, name, &size, nullptr, &type, reinterpret_cast<BYTE*>(&data), &dataSize), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Two");
  EXPECT_EQ(data, 2u);
  size = sizeof name;
  EXPECT_EQ(RegEnumValueA(app, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegDeleteValueA(app, "ONE"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(app, "One"), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(RegDeleteKeyA(app, "Beta"), ERROR_ACCESS_DENIED) << "a key with subkeys stays";
  // Inner has to go first; with no subkeys left, Beta itself can be deleted.
  EXPECT_EQ(RegDeleteKeyA(app, "Beta\\Inner"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(app, "beta"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(app, "beta"), ERROR_FILE_NOT_FOUND);
  // Zeta is opened before the tree is deleted, to hold a handle whose key then disappears. Such a
  // handle reports ERROR_KEY_DELETED, which differs from the ERROR_INVALID_HANDLE of a closed one.
  ASSERT_EQ(RegOpenKeyA(app, "Zeta", &sub), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\App"), ERROR_SUCCESS);
  EXPECT_EQ(SetDword(sub, "x", 1), ERROR_KEY_DELETED) << "a handle to a deleted key";
  RegCloseKey(sub);
  RegCloseKey(app);
  // After the reload the answer comes from the file, so the deletion must have been saved too.
  sys::ReloadSettingsForTest();
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\App", &sub), ERROR_FILE_NOT_FOUND);
}

TEST_F(SysSettings, ReadOnlyConfigFolderStillReads) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, ".html", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "", "htmlfile"), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "Left", "120", "halvern.ini"));
  std::string before;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), before));
  // Drops the state in memory so that the reads inside the check have to come from the files.
  sys::ReloadSettingsForTest();

  bool ok = RunWithoutWriteAccess(home.Root(), [] {
    // Results are gathered in a bool because a gtest failure recorded in a forked child would not
    // reach the parent. Each step runs only if the earlier ones held, so k is used only after it
    // was opened.
    bool good = GetString(HKEY_CLASSES_ROOT, ".HTML", "") == "htmlfile" &&
                GetPrivateProfileIntA("window", "LEFT", 0, "halvern.ini") == 120;
    // Writing must fail visibly, not pretend.
    HKEY k;
    good = good && RegOpenKeyA(HKEY_CLASSES_ROOT, ".html", &k) == ERROR_SUCCESS;
    good = good && SetString(k, "", "other") == ERROR_CANTWRITE;
    good = good && !WritePrivateProfileStringA("Window", "Left", "5", "halvern.ini");
    return good;
  });
  EXPECT_TRUE(ok);
  std::string after;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), after));
  EXPECT_EQ(before, after);
  // Any other name in the folder would be a leftover, such as a temporary file from the refused
  // writes.
  auto files = sys::ListFolder(sys::ConfigFolder());
  for (auto& f : files) EXPECT_TRUE(f.name == "settings.ini" || f.name == "settings.ini.lock" || f.name == "halvern.ini") << f.name;
}

// A write that fails is reported to its caller, yet the value stays in memory and goes out with
// the next write that succeeds.
TEST_F(SysSettings, FailedWriteIsReportedAndRetried) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Retry", &key), ERROR_SUCCESS);
  // The injected failure strikes once: the first write below fails and the second goes through
  // without any reset.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename);
  EXPECT_EQ(SetDword(key, "A", 1), ERROR_CANTWRITE);
  EXPECT_EQ(SetDword(key, "B", 2), ERROR_SUCCESS) << "the next write carries the pending change";
  RegCloseKey(key);
  sys::ReloadSettingsForTest();
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Retry", &key), ERROR_SUCCESS);
  DWORD v = 0, size = 4;
  // A comes from the file after the reload. It was the write that failed, so finding it proves
  // that the later write carried both.
  EXPECT_EQ(RegQueryValueExA(key, "A", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 1u);
  RegCloseKey(key);
}

TEST_F(SysSettings, BatchWritesOnceAtTheEnd) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Batch", &key), ERROR_SUCCESS);
  {
    sys::SettingsBatch batch;
    for (DWORD i = 0; i < 50; ++i) ASSERT_EQ(SetDword(key, ("V" + std::to_string(i)).c_str(), i), ERROR_SUCCESS);
    std::string text;
    // The file already exists because creating the key wrote it before the batch began. Reading it
    // directly shows what is on disk, where the API would show the held changes.
    ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), text));
    EXPECT_EQ(text.find("\"V0\""), std::string::npos) << "held until the batch ends";
  }
  RegCloseKey(key);
  sys::ReloadSettingsForTest();
  // The marker shows that V49 was found but is not text. Its number is read below with a DWORD
  // query.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Batch", "V49"), "<bad type or size>") << "it is a DWORD";
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Batch", &key), ERROR_SUCCESS);
  DWORD v = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "V49", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 49u);
  RegCloseKey(key);
}

TEST_F(SysSettings, SeesWhatAnotherInstanceWrote) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Shared", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Mine", "1"), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), text));
  // The added line has no section header of its own, so it belongs to the last section of the
  // file, which has to be Software\Shared.
  ASSERT_TRUE(sys::ReplaceFileAtomically(sys::SettingsFilePath(), text + "\"Theirs\"=\"2\"\n"));
  // There is no reload before this read: the store must notice by itself that the file was
  // replaced.
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Shared", "Theirs"), "2");
  // Our next change is made on top of theirs, not over it.
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Shared", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Later", "3"), ERROR_SUCCESS);
  RegCloseKey(key);
  sys::ReloadSettingsForTest();
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Shared", "Theirs"), "2");
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Shared", "Later"), "3");
}

TEST_F(SysSettings, DamagedStoreKeepsWhatItCanAndTheOriginal) {
  // One good entry is followed by three faults: a line that is no entry, a number that is not
  // hexadecimal, and a header without its closing bracket.
  const std::string damaged = "[Software\\Good]\n\"Keep\"=\"yes\"\ngarbage line\n\"Broken\"=dword:xyz\n[Unclosed\n";
  ASSERT_TRUE(sys::CreateFolderTree(sys::ConfigFolder()));
  ASSERT_TRUE(sys::ReplaceFileAtomically(sys::SettingsFilePath(), damaged));
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Good", "Keep"), "yes");
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Good", &key), ERROR_SUCCESS);
  // Saving would drop the lines that could not be read, so by the end of this write the original
  // text must stand in a ".damaged" file.
  ASSERT_EQ(SetDword(key, "New", 1), ERROR_SUCCESS);
  RegCloseKey(key);
  std::string kept;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath() + ".damaged", kept));
  EXPECT_EQ(kept, damaged);

  // A second damage later keeps its own copy beside the first.
  sys::ReloadSettingsForTest();
  // The extra first line makes this text differ from the first damaged one, so the two copies can
  // be told apart.
  ASSERT_TRUE(sys::ReplaceFileAtomically(sys::SettingsFilePath(), "junk\n" + damaged));
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Good", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "New", 2), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath() + ".damaged", kept));
  EXPECT_EQ(kept, damaged);
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath() + ".damaged-1", kept));
  EXPECT_EQ(kept, "junk\n" + damaged);
}

// Text passes through the API in the active code page but is kept in the file as UTF-8, so one
// stored value reads as different bytes under different code pages.
TEST_F(SysSettings, TextFollowsTheActiveCodePage) {
  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Jp", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Name", "\x93\xfa\x96\x7b"), ERROR_SUCCESS);  // "日本" in Shift-JIS
  RegCloseKey(key);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Jp", "Name"), "\x93\xfa\x96\x7b");
  // The code page is process-wide and the fixture does not reset it. Switching back here serves
  // the UTF-8 comparison below and the tests that follow.
  sys::SetActiveCodePage(CP_UTF8);
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), text));
  EXPECT_NE(text.find("\"Name\"=\"日本\""), std::string::npos) << "the file is UTF-8";
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Jp", "Name"), "日本");
}

TEST_F(SysSettings, ProfileFilesRoundTripAndKeepTheirLayout) {
  const std::string abs = home.Path("data/print.ini");
  ASSERT_TRUE(sys::CreateFolderTree(home.Path("data")));
  // The layout is deliberately mixed: a comment, CRLF line ends, spaces around one "=", a blank
  // line between the sections and a quoted value. A write may touch only the line it concerns.
  ASSERT_TRUE(sys::ReplaceFileAtomically(abs, "; printers\r\n[Devices]\r\nLaser = winspool,LPT1:\r\n\r\n[Other]\r\nx=\"quoted\"\r\n"));
  char buf[64];
  // The result is the length without the NUL: "winspool," is 9 characters and "LPT1:" is 5, which
  // makes 14.
  EXPECT_EQ(GetPrivateProfileStringA("devices", "LASER", "", buf, sizeof buf, abs.c_str()), 14u);
  EXPECT_STREQ(buf, "winspool,LPT1:");
  // One pair of quotes around a value is removed on reading, while the file keeps it.
  GetPrivateProfileStringA("Other", "x", "", buf, sizeof buf, abs.c_str());
  EXPECT_STREQ(buf, "quoted");
  ASSERT_TRUE(WritePrivateProfileStringA("Devices", "Ink", "winspool,USB1:", abs.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Devices", "laser", "winspool,LPT2:", abs.c_str()));
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(abs, text));
  // The new key goes behind the last entry of its section, before the blank line. The changed line
  // takes the spelling of the latest call and loses the spaces around "=", and the other lines
  // stay as they were.
  EXPECT_EQ(text, "; printers\r\n[Devices]\r\nlaser=winspool,LPT2:\r\nInk=winspool,USB1:\r\n\r\n[Other]\r\nx=\"quoted\"\r\n");

  // Lists: every section, every key; a list too long for the buffer ends in two NULs.
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf, sizeof buf, abs.c_str());
  // Each name is followed by a NUL that counts in the length: 8 for Devices and 6 for Other make
  // 14. The explicit length keeps the std::string from ending at the first NUL.
  EXPECT_EQ(std::string(buf, n), std::string("Devices\0Other\0", 14));
  n = GetPrivateProfileStringA("Devices", nullptr, "", buf, sizeof buf, abs.c_str());
  EXPECT_EQ(std::string(buf, n), std::string("laser\0Ink\0", 10));
  // Two bytes are kept for the closing NULs, so a buffer of 8 has room for 6: "laser" and its NUL
  // fit exactly and Ink is left out. With 9 bytes there is room for 7, and the first letter of Ink
  // appears.
  n = GetPrivateProfileStringA("Devices", nullptr, "", buf, 8, abs.c_str());
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(std::memcmp(buf, "laser\0\0\0", 8), 0);
  n = GetPrivateProfileStringA("Devices", nullptr, "", buf, 9, abs.c_str());
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(std::memcmp(buf, "laser\0I\0\0", 9), 0) << "the last name is cut";

  // A null value removes the key, and a null key removes the whole section. The blank line that
  // stood before the section stays.
  ASSERT_TRUE(WritePrivateProfileStringA("Devices", "Ink", nullptr, abs.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, abs.c_str()));
  ASSERT_TRUE(sys::ReadWholeFile(abs, text));
  EXPECT_EQ(text, "; printers\r\n[Devices]\r\nlaser=winspool,LPT2:\r\n\r\n");

  // Relative names live in the config folder, made when first written.
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "Left", "-12", "halvern.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "Mask", "0x1F", "halvern.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "Title", "two\nlines", "halvern.ini"));
  EXPECT_TRUE(sys::FileExists(sys::ConfigFolder() + "/halvern.ini"));
  // The function returns an unsigned number, so a negative value has to be cast back before it is
  // compared.
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("Window", "Left", 0, "halvern.ini")), -12);
  EXPECT_EQ(GetPrivateProfileIntA("Window", "Mask", 0, "halvern.ini"), 31u);
  EXPECT_EQ(GetPrivateProfileIntA("Window", "Missing", 7, "halvern.ini"), 7u);
  EXPECT_EQ(GetPrivateProfileStringA("Window", "Title", "", buf, sizeof buf, "halvern.ini"), 9u);
  EXPECT_STREQ(buf, "two lines") << "a newline may not break the file into a new entry";
  // Blanks at the end of a default are trimmed: "dflt  " has six characters and four are returned.
  EXPECT_EQ(GetPrivateProfileStringA("Window", "None", "dflt  ", buf, sizeof buf, "halvern.ini"), 4u);
  EXPECT_STREQ(buf, "dflt");
  // Three bytes hold two characters and the NUL, so "-12" is cut to "-1" and the result is 2, the
  // room less one.
  EXPECT_EQ(GetPrivateProfileStringA("Window", "Left", "", buf, 3, "halvern.ini"), 2u);
  EXPECT_STREQ(buf, "-1");
  // A key containing "=" would be split at the wrong place when read back: the line "a=b=x" gives
  // the key "a".
  EXPECT_FALSE(WritePrivateProfileStringA("Window", "a=b", "x", "halvern.ini"));
  ASSERT_TRUE(WriteProfileStringA("Devices", "Pdf", "pdf,FILE:"));
  EXPECT_EQ(GetProfileStringA("devices", "pdf", "", buf, sizeof buf), 9u);
}

TEST_F(SysSettings, ProfileTextIsCutWithoutSplittingACharacter) {
  // The text takes three bytes plus a NUL, and the buffer has three in all. Two bytes of text
  // would end in the middle of "é", so the cut moves back to "a" and the length is 1.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "aé", "cut.ini"));  // 'é' is two bytes
  char buf[3];
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buf, sizeof buf, "cut.ini"), 1u);
  EXPECT_STREQ(buf, "a");
}

}  // namespace

namespace {

// Gives -1 when the file cannot be examined, which no comparison here takes for an unchanged file
// as long as the first call succeeded.
long InodeOf(const std::string& path) {
  // An atomic rewrite gives the file a new inode each time.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_ino) : -1;
}

// Forty writes in one batch must leave the file alone until the batch ends, and then add to the
// old entries instead of replacing them.
TEST_F(SysSettings, ProfileBatchParsesOnceAndRewritesOnce) {
  const std::string abs = home.Path("plan.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Layout", "Old", "1", abs.c_str()));
  const long before = InodeOf(abs);
  std::string text;
  {
    sys::SettingsBatch batch;
    for (int i = 0; i < 40; ++i)
      ASSERT_TRUE(WritePrivateProfileStringA("Layout", ("K" + std::to_string(i)).c_str(), std::to_string(i).c_str(),
                                             abs.c_str()));
    // Reads inside the batch see its changes; the file itself is untouched until the end.
    EXPECT_EQ(GetPrivateProfileIntA("Layout", "K39", -1, abs.c_str()), 39u);
    // Read past the API, since the profile calls already answer with the held changes. The
    // unchanged inode also rules out a rewrite with the same text.
    ASSERT_TRUE(sys::ReadWholeFile(abs, text));
    EXPECT_EQ(text.find("K0="), std::string::npos);
    EXPECT_EQ(InodeOf(abs), before);
  }
  ASSERT_TRUE(sys::ReadWholeFile(abs, text));
  EXPECT_NE(text.find("Old=1"), std::string::npos);
  EXPECT_NE(text.find("K39=39"), std::string::npos);
  EXPECT_NE(InodeOf(abs), before);
  EXPECT_EQ(GetPrivateProfileIntA("Layout", "K0", -1, abs.c_str()), 0u);
}

// Commit is called directly because its result tells whether the rewrite worked. After a failure
// the batch still holds its changes, so a second call can write them.
TEST_F(SysSettings, ProfileBatchCommitReportsAFailedRewriteAndKeepsTheOldFile) {
  const std::string abs = home.Path("plan.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Layout", "Ratio", "4500", abs.c_str()));
  sys::SettingsBatch batch;
  ASSERT_TRUE(WritePrivateProfileStringA("Layout", "Ratio", "6000", abs.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Layout", "Days", "12", abs.c_str()));
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
  EXPECT_FALSE(batch.Commit());
  // Nothing of the batch reached the file: the old file stands whole.
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(abs, text));
  EXPECT_NE(text.find("Ratio=4500"), std::string::npos);
  EXPECT_EQ(text.find("Days"), std::string::npos);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_TRUE(batch.Commit()) << "the held change is written by the next commit";
  ASSERT_TRUE(sys::ReadWholeFile(abs, text));
  EXPECT_NE(text.find("Ratio=6000"), std::string::npos);
  EXPECT_NE(text.find("Days=12"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(SysSettings, AbandonedProfileChangesNeverReachTheFile) {
  const std::string abs = home.Path("plan.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Layout", "Ratio", "4500", abs.c_str()));
  {
    sys::SettingsBatch batch;
    ASSERT_TRUE(WritePrivateProfileStringA("Layout", "Ratio", "6000", abs.c_str()));
    // The value held in the batch is 6000. After this call the read inside the batch must give
    // 4500 again, and so must the read after the batch has ended, when a change still held would
    // have been written.
    batch.AbandonProfileChanges();
    EXPECT_EQ(GetPrivateProfileIntA("Layout", "Ratio", 0, abs.c_str()), 4500u);
  }
  EXPECT_EQ(GetPrivateProfileIntA("Layout", "Ratio", 0, abs.c_str()), 4500u);
}

}  // namespace

namespace {

// The opens and renames into place of the files in one folder, as the kernel reports them.
class FolderWatch {
 public:
  // Without IN_NONBLOCK the read in Take would wait for ever once the queue is empty. IN_MOVED_TO
  // stands for an atomic rewrite, which renames a finished file into place; a write in place
  // raises no such event.
  explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_MOVED_TO);
  }
  ~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The object owns the descriptor and closes it, so a copy would close the same one twice.
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  bool Ok() const { return fd_ >= 0; }
  // Opens of `name` and files moved into place under it since the last call (the kernel merges
  // an event with the one before it while neither has been read).
  std::pair<int, int> Take(const std::string& name) {
    int opens = 0, moves = 0;
    // Events are read straight from this buffer through a cast pointer, so it needs the alignment
    // of inotify_event.
    alignas(inotify_event) char buffer[16384];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        // An event about the folder itself has no name and a len of 0, so its name must not be
        // read. The kernel fills names up with NULs, so the comparison ends at the right place.
        if (e->len > 0 && name == e->name) {
          if (e->mask & IN_OPEN) ++opens;
          if (e->mask & IN_MOVED_TO) ++moves;
        }
        // Records vary in length: the header is followed by len bytes of name, padding included.
        p += sizeof(inotify_event) + e->len;
      }
    }
    return {opens, moves};
  }

 private:
  int fd_;
};

// Rewrites a file in place with text of the same length, as an editor that keeps the inode does:
// the file's identity can differ from before in its times alone.
void EditInPlace(const std::string& path, const std::string& text) {
  // "r+" writes over the file from its start without emptying it, so a shorter text would leave
  // the old ending behind. A failed ASSERT returns from this function only; the calling test goes
  // on.
  std::FILE* f = std::fopen(path.c_str(), "r+");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
  std::fclose(f);
}

// Counts opens of the file to show that repeated reads are served from memory, then changes it in
// several ways to show that no edit is missed.
TEST_F(SysSettings, ProfileFileIsReadOnceWhileUnchangedAndEveryEditIsSeen) {
  const std::string abs = home.Path("prefs.ini");
  ASSERT_TRUE(sys::ReplaceFileAtomically(abs, "[View]\nDays=7\nZoom=100\n"));
  // Written some time before the program reads it: a read right after a change is checked again.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Started after the file was made, so that the opens of its creation are not counted.
  FolderWatch watch(home.Path(""));
  ASSERT_TRUE(watch.Ok());
  int opens = 0;  // taken after each call: the kernel merges a repeated event not yet read
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 7u);
    opens += watch.Take("prefs.ini").first;
    ASSERT_EQ(GetPrivateProfileIntA("View", "Zoom", 0, abs.c_str()), 100u);
    opens += watch.Take("prefs.ini").first;
  }
  EXPECT_EQ(opens, 1) << "one read for a hundred calls";

  // Another program's edits right after a read, one the same size and in place, are seen.
  EditInPlace(abs, "[View]\nDays=5\nZoom=100\n");
  EXPECT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 5u);
  EditInPlace(abs, "[View]\nDays=6\nZoom=100\n");
  EXPECT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 6u);
  ASSERT_TRUE(sys::ReplaceFileAtomically(abs, "[View]\nDays=3\n"));
  // The replacing file has no Zoom, so the default comes back and not the 100 read earlier.
  EXPECT_EQ(GetPrivateProfileIntA("View", "Zoom", 0, abs.c_str()), 0u);
  // A change of ours is made on top of theirs and read back without a read of the file, and an
  // edit of theirs right after our write is seen.
  ASSERT_TRUE(WritePrivateProfileStringA("View", "Zoom", "150", abs.c_str()));
  // Has the same length as what our write left, Days=3 and Zoom=150, so this edit changes neither
  // the size nor the inode.
  EditInPlace(abs, "[View]\nDays=4\nZoom=150\n");
  EXPECT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 4u);
  EXPECT_EQ(GetPrivateProfileIntA("View", "Zoom", 0, abs.c_str()), 150u);
  ASSERT_TRUE(sys::DeleteFilePath(abs));
  EXPECT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 0u) << "a removed file reads as empty";
}

// A program that puts a file's modification time back after editing it in place (a restore that
// keeps times) leaves size, inode and that time as they were: only the change time tells.
TEST_F(SysSettings, ProfileEditWithItsModificationTimePutBackIsSeen) {
  const std::string abs = home.Path("prefs.ini");
  ASSERT_TRUE(sys::ReplaceFileAtomically(abs, "[View]\nDays=7\n"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the read is not close to a change
  // Taken before the edit, because these are the times to be put back.
  struct stat before {};
  ASSERT_EQ(::stat(abs.c_str(), &before), 0);
  ASSERT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 7u);
  EditInPlace(abs, "[View]\nDays=5\n");
  const timespec times[2] = {before.st_atim, before.st_mtim};
  // utimensat can set the access and modification times but not the change time, which the kernel
  // moves forward on this very call. That leaves one trace of the edit.
  ASSERT_EQ(::utimensat(AT_FDCWD, abs.c_str(), times, 0), 0);
  EXPECT_EQ(GetPrivateProfileIntA("View", "Days", 0, abs.c_str()), 5u);
}

TEST_F(SysSettings, SettingAValueToWhatItHoldsWritesNothingAndAnEditIsSeen) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Same", &key), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Folder", "/data/"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "Level", 50), ERROR_SUCCESS);
  // Watching starts after the first writes, so only renames caused by the calls below are counted.
  // Each Take empties the queue for the next step.
  FolderWatch watch(sys::ConfigFolder());
  ASSERT_TRUE(watch.Ok());
  ASSERT_EQ(SetString(key, "Folder", "/data/"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "Level", 50), ERROR_SUCCESS);
  EXPECT_EQ(watch.Take("settings.ini").second, 0) << "the file is not rewritten";
  ASSERT_EQ(SetDword(key, "Level", 51), ERROR_SUCCESS);
  EXPECT_EQ(watch.Take("settings.ini").second, 1) << "a real change is";
  // 51 is 0x33, so these are the four little-endian bytes already stored. Only the type differs,
  // and comparing the data alone would miss the change.
  ASSERT_EQ(RegSetValueExA(key, "Level", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\x33\0\0\0"), 4), ERROR_SUCCESS);
  EXPECT_EQ(watch.Take("settings.ini").second, 1) << "so is the same bytes under another type";
  RegCloseKey(key);

  // A value under a key not made yet: the key, its parents and the value in one write.
  ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Same\\New\\Deep", "Name", REG_SZ, "x", 2), ERROR_SUCCESS);
  EXPECT_EQ(watch.Take("settings.ini").second, 1);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Same\\New\\Deep", "Name"), "x");
  ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, "Software\\Same\\New\\Deep", "Name", REG_SZ, "x", 2), ERROR_SUCCESS);
  EXPECT_EQ(watch.Take("settings.ini").second, 0);
  EXPECT_EQ(RegSetKeyValueA(reinterpret_cast<HKEY>(0x123450), "A", "B", REG_SZ, "x", 2), ERROR_INVALID_HANDLE);

  // Another program's edit in place right after our write is seen.
  std::string text;
  ASSERT_TRUE(sys::ReadWholeFile(sys::SettingsFilePath(), text));
  const std::size_t at = text.find("\"/data/\"");
  ASSERT_NE(at, std::string::npos);
  // Both quoted texts are 8 characters long, so the file keeps its size, as EditInPlace needs.
  text.replace(at, 8, "\"/docs/\"");
  EditInPlace(sys::SettingsFilePath(), text);
  EXPECT_EQ(GetString(HKEY_CURRENT_USER, "Software\\Same", "Folder"), "/docs/");
}

}  // namespace
