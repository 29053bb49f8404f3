/*
 * Exercises file access on real files: the File class, copying, moving, deleting and linking by
 * path, folders, temporary names, listings with wildcards, and the search path. Tests that need a
 * folder build one with TempHome, fill it mostly through ReplaceFileAtomically, and read results
 * back with Read. Failures are checked twice over, by the return value and often by the last
 * error, which must be read before another call changes it. Several checks use a different letter
 * case on purpose, since paths are found without regard to case although names on disk keep
 * theirs.
 */
#include "platform/sys/File.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/LastError.h"
#include "TempHome.h"

namespace {

// A failed read is reported with its path but does not stop the test; the caller then compares
// whatever was read.
std::string Read(const std::string& path) {
  std::string s;
  EXPECT_TRUE(sys::ReadWholeFile(path, s)) << path;
  return s;
}

TEST(SysFile, ReadWriteSeekTruncate) {
  sys_test::TempHome home;
  const std::string path = home.Path("data.bin");
  sys::File f;
  ASSERT_TRUE(f.Open(path, sys::OpenMode::CreateNew));
  EXPECT_EQ(f.Write("hello world", 11), 11);
  EXPECT_EQ(f.Size(), 11);
  // Eleven bytes are written, so from position 6 a read that asks for 16 gets the 5 that are left.
  // A short count is no error for Read, and 0 marks the end.
  EXPECT_EQ(f.Seek(6), 6);
  // The zero fill supplies the NUL that the string comparison after the first read relies on.
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.Read(buf, sizeof buf), 0) << "end of file";
  // Counted back from the end: 11 - 5 = 6.
  EXPECT_EQ(f.Seek(-5, sys::File::From::End), 6);
  EXPECT_EQ(f.Tell(), 6);
  // The position was 6 and the file now ends at 5, so no byte is left for ReadExact. Unlike Read,
  // it treats getting fewer bytes than asked as an error.
  EXPECT_TRUE(f.Truncate(5));
  EXPECT_EQ(f.Size(), 5);
  EXPECT_FALSE(f.ReadExact(buf, 1));
  EXPECT_EQ(f.Error(), sys::FileError::ShortRead);
  // Sync and Close must still succeed after the short read, so that error does not stick to the
  // file.
  EXPECT_TRUE(f.Sync());
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(Read(path), "hello");

  // Modes: CreateNew refuses an existing file, Read refuses writes, CreateTruncate empties.
  sys::File g;
  EXPECT_FALSE(g.Open(path, sys::OpenMode::CreateNew));
  EXPECT_EQ(g.Error(), sys::FileError::Exists);
  EXPECT_EQ(g.Errno(), EEXIST);
  // The same object is opened again after a failure and, further down, while it still holds an
  // open file.
  ASSERT_TRUE(g.Open(path, sys::OpenMode::Read));
  // A refused write returns -1, which differs from a count of 0 bytes.
  EXPECT_EQ(g.Write("x", 1), -1);
  ASSERT_TRUE(g.Open(path, sys::OpenMode::CreateTruncate));
  EXPECT_EQ(g.Size(), 0);
  // The parent folder is missing here, and that too counts as not found, both in the file's own
  // error and in the last error.
  EXPECT_FALSE(g.Open(home.Path("missing/x"), sys::OpenMode::Read));
  EXPECT_EQ(g.Error(), sys::FileError::NotFound);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(g.Open(home.Root(), sys::OpenMode::Read)) << "a folder is not a file";
}

TEST(SysFile, ShortWriteIsAnError) {
  sys::File f;
  // /dev/full accepts nothing: every write is a full-disk error, never a silent success.
  ASSERT_TRUE(f.Open("/dev/full", sys::OpenMode::ReadWrite));
  // The check leaves open whether the result is -1 or a smaller count; what matters is that it is
  // not 3 and that the error names the full disk.
  EXPECT_NE(f.Write("abc", 3), 3);
  EXPECT_EQ(f.Error(), sys::FileError::NoSpace);
  EXPECT_FALSE(f.WriteAll("abc"));
}

TEST(SysFile, CopyMoveDelete) {
  sys_test::TempHome home;
  const std::string a = home.Path("a.txt"), b = home.Path("b.txt"), c = home.Path("c.txt");
  ASSERT_TRUE(sys::ReplaceFileAtomically(a, "alpha"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(b, "beta"));
  // The last argument says whether an existing target may be overwritten.
  EXPECT_FALSE(sys::CopyFilePath(a, b, false));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(Read(b), "beta") << "a refused copy leaves the target alone";
  // The name resolves to the existing b.txt, which is overwritten; no second file differing only
  // by case appears, as the read of b shows.
  EXPECT_TRUE(sys::CopyFilePath(a, "" + home.Path("B.TXT"), true)) << "found without case";
  EXPECT_EQ(Read(b), "alpha");
  // Opening the target for writing would truncate the source before a byte had been copied, so the
  // same path on both sides is refused even with overwriting allowed.
  EXPECT_FALSE(sys::CopyFilePath(a, a, true)) << "copying a file onto itself would empty it";
  EXPECT_EQ(Read(a), "alpha");
  EXPECT_TRUE(sys::MovePath(b, c));
  EXPECT_FALSE(sys::FileExists(b));
  EXPECT_EQ(Read(c), "alpha");
  // A lookup without case finds the source itself under the new name, so the move must not take
  // that for an existing target.
  EXPECT_TRUE(sys::MovePath(c, home.Path("C.txt"))) << "a rename that only changes case";
  // The listing gives the name as stored on disk, which proves the rename took effect. With at(),
  // an empty listing throws instead of reading past the end.
  EXPECT_EQ(sys::ListFolder(home.Root(), "c.txt").at(0).name, "C.txt");
  EXPECT_TRUE(sys::DeleteFilePath(home.Path("c.TXT")));
  EXPECT_FALSE(sys::FileExists(c));
  EXPECT_FALSE(sys::DeleteFilePath(c));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A missing source must fail before the target is created, or an empty file would stay behind.
  EXPECT_FALSE(sys::CopyFilePath(home.Path("none"), c, true));
  EXPECT_FALSE(sys::FileExists(c));
}

// The second name keeps the old contents when a replace renames a new file over the first,
// and an existing name is never replaced.
TEST(SysFile, ASecondNameKeepsTheContentsThroughAReplaceOfTheFirst) {
  sys_test::TempHome home;
  const std::string a = home.Path("a.hcf"), b = home.Path("a.hcb");
  ASSERT_TRUE(sys::ReplaceFileAtomically(a, "old"));
  ASSERT_TRUE(sys::LinkOrCopyFile(a, b));
  ASSERT_TRUE(sys::ReplaceFileAtomically(a, "new"));
  EXPECT_EQ(Read(a), "new");
  EXPECT_EQ(Read(b), "old");
  // The refusal leaves b as it was, although a now has other contents.
  EXPECT_FALSE(sys::LinkOrCopyFile(a, b));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(Read(b), "old");
  EXPECT_FALSE(sys::LinkOrCopyFile(home.Path("none"), home.Path("c")));
  EXPECT_FALSE(sys::FileExists(home.Path("c")));
}

// A copy kept beside a file takes the first free name that says what it is, never another file's.
TEST(SysFile, CopyBesideTakesTheFirstFreeName) {
  sys_test::TempHome home;
  const std::string path = home.Path("work.hnj");
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "first"));
  // The first copy takes the bare suffix and the next one the number 2, so there is no "damaged1".
  EXPECT_EQ(sys::CopyBeside(path, "damaged"), path + ".damaged");
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "second"));
  EXPECT_EQ(sys::CopyBeside(path, "damaged"), path + ".damaged2");
  EXPECT_EQ(Read(path + ".damaged"), "first");
  EXPECT_EQ(Read(path + ".damaged2"), "second");
  // An empty string means that no copy was made.
  EXPECT_EQ(sys::CopyBeside(home.Path("none"), "damaged"), "");
  EXPECT_FALSE(sys::PathExists(home.Path("none.damaged")));
}

TEST(SysFile, FoldersTempNamesAndSpace) {
  sys_test::TempHome home;
  EXPECT_TRUE(sys::CreateFolder(home.Path("one")));
  EXPECT_FALSE(sys::CreateFolder(home.Path("one")));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // CreateFolder makes one level only, so it fails while x is missing; CreateFolderTree makes the
  // missing parents as well.
  EXPECT_FALSE(sys::CreateFolder(home.Path("x/y")));
  EXPECT_TRUE(sys::CreateFolderTree(home.Path("x/y/z")));
  EXPECT_TRUE(sys::FolderExists(home.Path("X/Y/Z")));

  std::string t1 = sys::MakeTempName(home.Path("one"), "tpl");
  std::string t2 = sys::MakeTempName(home.Path("one"), "tpl");
  ASSERT_FALSE(t1.empty());
  EXPECT_NE(t1, t2);
  EXPECT_TRUE(sys::FileExists(t1)) << "the name is taken by creating the file";
  EXPECT_EQ(sys::ParentFolder(t1), home.Path("one"));
  EXPECT_EQ(sys::FileNamePart(t1).substr(0, 3), "tpl");
  EXPECT_EQ(sys::ExtensionPart(t1), ".tmp");
  // Separators and dots in the prefix must not lead the new file out of the folder given.
  EXPECT_EQ(sys::ParentFolder(sys::MakeTempName(home.Path("one"), "../../evil")), home.Path("one"));
  EXPECT_TRUE(sys::MakeTempName(home.Path("nowhere"), "t").empty());

  auto space = sys::FreeDiskSpace(home.Root());
  ASSERT_TRUE(space.has_value());
  EXPECT_GT(*space, 0u);
  // Measured by the nearest folder; other programs write meanwhile, so compare within a margin.
  auto nearest = sys::FreeDiskSpace(home.Path("not/yet/there"));
  ASSERT_TRUE(nearest.has_value());
  // The values are unsigned, so the smaller is taken from the larger; the other way round the
  // difference would wrap to a huge number.
  const auto gap = *nearest > *space ? *nearest - *space : *space - *nearest;
  // The margin is 2^30 bytes, or 1 GiB.
  EXPECT_LT(gap, 1ull << 30);
}

TEST(SysFile, ListFolderAndAttributes) {
  sys_test::TempHome home;
  // Each file holds its own name as content, so its size is known: "a.crd" has 5 bytes.
  for (const char* name : {"b.CRD", "a.crd", "notes.txt", "Ä.crd"}) ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path(name), name));
  ASSERT_TRUE(sys::CreateFolder(home.Path("sub.crd")));
  auto all = sys::ListFolder(home.Root(), "*.crd");
  std::vector<std::string> names;
  for (auto& e : all) names.push_back(e.name);
  // The order ignores case, puts a before b.CRD and Ä after the plain letters, and mixes folders
  // in with files. The indexes used below depend on it.
  EXPECT_EQ(names, (std::vector<std::string>{"a.crd", "b.CRD", "sub.crd", "Ä.crd"}));
  EXPECT_TRUE(all[2].isFolder);
  EXPECT_EQ(all[0].size, 5u);
  // a, b and Ä match, although Ä takes two bytes in UTF-8; "sub" has three characters and does
  // not.
  EXPECT_EQ(sys::ListFolder(home.Root(), "?.crd").size(), 3u) << "? is one whole character";
  EXPECT_TRUE(sys::ListFolder(home.Path("missing")).empty());

  struct { const char* pattern; const char* name; bool match; } cases[] = {
      {"*", "", true}, {"*.*", "a.b", true}, {"a*b*c", "aXXbYYc", true}, {"a*b*c", "aXXbYY", false},
      {"*.CRD", "x.crd", true}, {"??", "é", false}, {"?", "é", true}, {"a?c", "abbc", false},
  };
  for (auto& c : cases) EXPECT_EQ(sys::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;

  const std::string f = home.Path("a.crd");
  EXPECT_FALSE(sys::IsReadOnly(f));
  EXPECT_TRUE(sys::SetReadOnly(f, true));
  EXPECT_TRUE(sys::IsReadOnly(home.Path("A.CRD")));
  EXPECT_TRUE(sys::SetReadOnly(f, false));
  EXPECT_FALSE(sys::IsReadOnly(f));
  EXPECT_FALSE(sys::GetPathInfo(home.Path("none")).has_value());
}

TEST(SysFile, SearchPathLookup) {
  sys_test::TempHome home;
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("install/Holidays.dat"), "h"));
  ASSERT_TRUE(sys::CreateFolder(home.Path("work")));
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("work/local.dat"), "l"));
  // The current folder belongs to the whole process, so it is saved here and put back at the end
  // for the tests that follow.
  std::string old = sys::CurrentFolder();
  ASSERT_TRUE(sys::SetCurrentFolder(home.Path("work")));
  EXPECT_EQ(sys::CurrentFolder(), home.Path("work"));
  // The file is in the install folder, not in the current one, and the result has the spelling on
  // disk rather than the one asked for.
  EXPECT_EQ(sys::FindOnSearchPath("HOLIDAYS.DAT"), home.Path("install/Holidays.dat"));
  EXPECT_EQ(sys::FindOnSearchPath("local.dat"), home.Path("work/local.dat"));
  EXPECT_EQ(sys::FindOnSearchPath("none.dat"), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A name with a folder is looked up there only.
  EXPECT_EQ(sys::FindOnSearchPath(home.Path("work/Holidays.dat")), "");
  // The folder part is matched without case as well and corrected in the result.
  EXPECT_EQ(sys::FindOnSearchPath(home.Path("INSTALL/holidays.dat")), home.Path("install/Holidays.dat"));
  ASSERT_TRUE(sys::SetCurrentFolder(old));
}

}  // namespace

namespace {

TEST(SysFile, PlatformTempNameAndSearchPath) {
  sys_test::TempHome home;
  char name[MAX_PATH];
  // The prefix is cut to three characters and the number is written in hex: "tplate" with 0x1A2B
  // gives tpl1A2B.tmp.
  EXPECT_EQ(GetTempFileNameA(home.Root().c_str(), "tplate", 0x1A2B, name), 0x1A2Bu);
  EXPECT_EQ(std::string(name), home.Path("tpl1A2B.tmp"));
  EXPECT_FALSE(sys::FileExists(name)) << "a given number only forms the name";
  UINT n = GetTempFileNameA(home.Root().c_str(), "env", 0, name);
  ASSERT_NE(n, 0u);
  EXPECT_TRUE(sys::FileExists(name)) << "a chosen number creates the file";
  // The file made by the call before still occupies its number, so another one has to be chosen.
  UINT m = GetTempFileNameA(home.Root().c_str(), "env", 0, name);
  EXPECT_NE(m, n);
  // "éé" is four bytes and the limit of three falls inside the second é, which is dropped whole.
  // The number 1 is written without leading zeros.
  EXPECT_EQ(GetTempFileNameA(home.Root().c_str(), "éé", 1, name), 1u);
  EXPECT_EQ(sys::FileNamePart(name), "é1.tmp") << "the prefix is cut without splitting a character";

  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("install/Periods.dat"), "p"));
  char found[MAX_PATH];
  LPSTR part = nullptr;
  // The extension is added because "PERIODS" has none. The result counts the characters without
  // the NUL, and part points into found at the file name.
  DWORD len = SearchPathA(nullptr, "PERIODS", ".dat", sizeof found, found, &part);
  EXPECT_EQ(len, home.Path("install/Periods.dat").size());
  EXPECT_STREQ(part, "Periods.dat");
  // When the buffer is too small the result is the size needed, this time with the NUL, hence len
  // + 1.
  EXPECT_EQ(SearchPathA(nullptr, "periods.dat", nullptr, 4, found, nullptr), len + 1) << "size needed";
  EXPECT_EQ(SearchPathA((home.Root() + ";" + home.Path("install")).c_str(), "periods.dat", nullptr, sizeof found, found, nullptr), len);
  // A folder list given by the caller replaces the default one, so the install folder is not
  // searched here although it holds the file.
  EXPECT_EQ(SearchPathA(home.Root().c_str(), "periods.dat", nullptr, sizeof found, found, nullptr), 0u);
}

}  // namespace
