#include "platform/sys/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "platform/sys/File.h"
#include "TempHome.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  EXPECT_TRUE(sys::ReadWholeFile(path, s)) << path;
  return s;
}

// Nothing but the named files in the folder: no temporary file left behind.
void ExpectOnly(const std::string& folder, std::vector<std::string> names) {
  std::vector<std::string> found;
  for (auto& e : sys::ListFolder(folder, "*")) found.push_back(e.name);
  EXPECT_EQ(found, names);
}

TEST(SysAtomicFile, ReplacesAndKeepsPermissions) {
  sys_test::TempHome home;
  const std::string path = home.Path("cards.crd");
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "old"));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, std::string(100000, 'n')));
  EXPECT_EQ(Read(path), std::string(100000, 'n'));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ExpectOnly(home.Root(), {"cards.crd", "install", "run"});
}

TEST(SysAtomicFile, ReplacesTheTargetOfALink) {
  sys_test::TempHome home;
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("real.txt"), "old"));
  ASSERT_EQ(::symlink(home.Path("real.txt").c_str(), home.Path("link.txt").c_str()), 0);
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("link.txt"), "new"));
  struct stat st;
  ASSERT_EQ(::lstat(home.Path("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(home.Path("real.txt")), "new");
}

TEST(SysAtomicFile, FailureAtAnyStepLeavesTheOldFile) {
  struct Case { sys::AtomicStep step; int nth; } cases[] = {
      {sys::AtomicStep::Write, 1}, {sys::AtomicStep::Write, 3}, {sys::AtomicStep::Sync, 1}, {sys::AtomicStep::Rename, 1}};
  for (const Case& c : cases) {
    sys_test::TempHome home;
    const std::string path = home.Path("notes.not");
    ASSERT_TRUE(sys::ReplaceFileAtomically(path, "the old content"));
    sys::InjectAtomicFailureForTest(c.step, c.nth);
    {
      sys::AtomicWriter w(path);
      ASSERT_TRUE(w.IsOpen());
      bool ok = true;
      for (int i = 0; i < 5; ++i) ok = w.Write(std::string(1000, static_cast<char>('a' + i))) && ok;
      ok = w.Commit() && ok;
      EXPECT_FALSE(ok) << static_cast<int>(c.step) << "/" << c.nth;
      if (c.step == sys::AtomicStep::Write) {
        EXPECT_EQ(w.Error(), sys::FileError::NoSpace);
      }
    }
    sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
    EXPECT_EQ(Read(path), "the old content");
    ExpectOnly(home.Root(), {"install", "notes.not", "run"});
  }
}

TEST(SysAtomicFile, UncommittedWriterLeavesNothing) {
  sys_test::TempHome home;
  const std::string path = home.Path("new.txt");
  std::string temp;
  {
    sys::AtomicWriter w(path);
    ASSERT_TRUE(w.Write("partial"));
    temp = w.TempPath();
    EXPECT_TRUE(sys::FileExists(temp));
    EXPECT_EQ(sys::ParentFolder(temp), home.Root()) << "the temporary file lives beside the target";
  }
  EXPECT_FALSE(sys::FileExists(temp));
  EXPECT_FALSE(sys::FileExists(path));
}

TEST(SysAtomicFile, FolderThatCannotBeWrittenFails) {
  sys_test::TempHome home;
  EXPECT_FALSE(sys::ReplaceFileAtomically(home.Path("missing/x.txt"), "x"));
  sys::AtomicWriter w;
  EXPECT_FALSE(w.Open(home.Root())) << "a folder cannot be replaced by a file";
  EXPECT_FALSE(w.Write("x"));
  EXPECT_FALSE(w.Commit());
}

}  // namespace

namespace {

TEST(SysAtomicFile, NoReplaceCommitNeverOverwrites) {
  sys_test::TempHome home;
  const std::string path = home.Path("copy.txt");
  sys::AtomicWriter w(path);
  ASSERT_TRUE(w.Write("mine"));
  // Someone else creates the file between the start and the commit.
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("theirs", f);
  std::fclose(f);
  EXPECT_FALSE(w.Commit(false));
  EXPECT_EQ(w.Error(), sys::FileError::Exists);
  EXPECT_EQ(Read(path), "theirs");
  ExpectOnly(home.Root(), {"copy.txt", "install", "run"});
  sys::AtomicWriter fresh(home.Path("new.txt"));
  ASSERT_TRUE(fresh.Write("x"));
  EXPECT_TRUE(fresh.Commit(false));
  EXPECT_EQ(Read(home.Path("new.txt")), "x");
}

}  // namespace
