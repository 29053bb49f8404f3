/*
 * Replaces files through a temporary beside the target, checking that a reader finds either the
 * whole old content or the whole new one. A writer collects data in the temporary, and only a
 * commit moves it onto the target; a failed or abandoned save must leave the folder as it was.
 * Later tests cover the temporaries that killed saves leave behind, and the instance lock that
 * keeps one running copy from removing another's. Each test works in its own temporary home, while
 * failure injection and the lock are process-wide and have to be reset by the test that uses them.
 */
#include "platform/sys/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sys/File.h"
#include "platform/sys/InstanceLock.h"
#include "TempHome.h"

namespace {

// Uses EXPECT because ASSERT cannot return from a function with a result; a failed read is
// reported with its path and the test goes on.
std::string Read(const std::string& path) {
  std::string s;
  EXPECT_TRUE(sys::ReadWholeFile(path, s)) << path;
  return s;
}

// Nothing but the named files in the folder: no temporary file left behind.
void ExpectOnly(const std::string& folder, std::vector<std::string> names) {
  // The comparison includes order, so callers list names in byte order, together with the
  // "install" and "run" entries that a fresh home holds.
  std::vector<std::string> found;
  for (auto& e : sys::ListFolder(folder, "*")) found.push_back(e.name);
  EXPECT_EQ(found, names);
}

TEST(SysAtomicFile, ReplacesAndKeepsPermissions) {
  sys_test::TempHome home;
  const std::string path = home.Path("cards.crd");
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "old"));
  // A mode unlikely to be a new file's default, so it survives only if the replacement takes it
  // over from the old file.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, std::string(100000, 'n')));
  EXPECT_EQ(Read(path), std::string(100000, 'n'));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ExpectOnly(home.Root(), {"cards.crd", "install", "run"});
}

TEST(SysAtomicFile, ReplacesTheTargetOfALink) {
  sys_test::TempHome home;
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("real.txt"), "old"));
  ASSERT_EQ(::symlink(home.Path("real.txt").c_str(), home.Path("link.txt").c_str()), 0);
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("link.txt"), "new"));
  struct stat st;
  // lstat looks at the link itself. A rename onto the link's own path would have turned it into a
  // plain file and left real.txt old.
  ASSERT_EQ(::lstat(home.Path("link.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Read(home.Path("real.txt")), "new");
}

TEST(SysAtomicFile, FailureAtAnyStepLeavesTheOldFile) {
  // `nth` picks which occurrence of the step fails: {Write, 3} lets two blocks through first, so a
  // partly filled temporary has to be dropped too.
  struct Case { sys::AtomicStep step; int nth; } cases[] = {
      {sys::AtomicStep::Write, 1}, {sys::AtomicStep::Write, 3}, {sys::AtomicStep::Sync, 1}, {sys::AtomicStep::Rename, 1}};
  for (const Case& c : cases) {
    sys_test::TempHome home;
    const std::string path = home.Path("notes.not");
    ASSERT_TRUE(sys::ReplaceFileAtomically(path, "the old content"));
    sys::InjectAtomicFailureForTest(c.step, c.nth);
    {
      // The inner scope destroys the writer before the folder is listed.
      sys::AtomicWriter w(path);
      ASSERT_TRUE(w.IsOpen());
      bool ok = true;
      // Write stands before `ok` so that later blocks are still tried after a failure, and one
      // that succeeds cannot hide it.
      for (int i = 0; i < 5; ++i) ok = w.Write(std::string(1000, static_cast<char>('a' + i))) && ok;
      // Commit is called even after a failed write, and must then leave the target alone.
      ok = w.Commit() && ok;
      EXPECT_FALSE(ok) << static_cast<int>(c.step) << "/" << c.nth;
      if (c.step == sys::AtomicStep::Write) {
        EXPECT_EQ(w.Error(), sys::FileError::NoSpace);
      }
    }
    // Disarmed before the next round, whose first save has to succeed.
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
    // Copied out, as the writer is gone when the path is checked again.
    temp = w.TempPath();
    EXPECT_TRUE(sys::FileExists(temp));
    // A rename works only within one file system, so the temporary cannot live in a general
    // temporary folder.
    EXPECT_EQ(sys::ParentFolder(temp), home.Root()) << "the temporary file lives beside the target";
  }
  EXPECT_FALSE(sys::FileExists(temp));
  EXPECT_FALSE(sys::FileExists(path));
}

TEST(SysAtomicFile, FolderThatCannotBeWrittenFails) {
  sys_test::TempHome home;
  // The missing parent folder is not created on the way.
  EXPECT_FALSE(sys::ReplaceFileAtomically(home.Path("missing/x.txt"), "x"));
  sys::AtomicWriter w;
  EXPECT_FALSE(w.Open(home.Root())) << "a folder cannot be replaced by a file";
  // A writer that never opened answers false to both calls, so a caller may check just the commit.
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
  // False asks for no replacement. The target was absent when the writer opened, so the check has
  // to be made at the commit itself.
  EXPECT_FALSE(w.Commit(false));
  EXPECT_EQ(w.Error(), sys::FileError::Exists);
  EXPECT_EQ(Read(path), "theirs");
  // The writer is still alive here, so the failed commit itself must have removed the temporary.
  ExpectOnly(home.Root(), {"copy.txt", "install", "run"});
  sys::AtomicWriter fresh(home.Path("new.txt"));
  ASSERT_TRUE(fresh.Write("x"));
  EXPECT_TRUE(fresh.Commit(false));
  EXPECT_EQ(Read(home.Path("new.txt")), "x");
}

}  // namespace

namespace {

// A failed ASSERT here leaves only this function; the calling test runs on.
void Touch(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs("left by a killed save", f);
  std::fclose(f);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> found;
  for (auto& e : sys::ListFolder(folder, "*")) found.push_back(e.name);
  return found;
}

TEST(SysAtomicFile, StaleTemporariesOfTheFileAreRemovedAndNothingElse) {
  sys_test::TempHome home;
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("cards.hcf"), "cards"));
  // A temporary is a dot, the exact file name, a dot and six letters or digits. Only the first two
  // names fit: the others have eight or five characters, a hyphen, another case, another file's
  // name or no leading dot.
  for (const char* name : {".cards.hcf.Ab3xYz", ".cards.hcf.000000", ".cards.hcf.toolong1", ".cards.hcf.abc12",
                           ".cards.hcf.ab-12z", ".Cards.hcf.Ab3xYz", ".other.hcf.Ab3xYz", "cards.hcf.Ab3xYz"})
    Touch(home.Path(name));
  EXPECT_EQ(sys::RemoveStaleTemporaries(home.Path("cards.hcf")), 2);
  EXPECT_EQ(Names(home.Root()), (std::vector<std::string>{".Cards.hcf.Ab3xYz", ".cards.hcf.ab-12z", ".cards.hcf.abc12",
                                                          ".cards.hcf.toolong1", ".other.hcf.Ab3xYz", "cards.hcf",
                                                          "cards.hcf.Ab3xYz", "install", "run"}));
}

TEST(SysAtomicFile, ASaveInProgressKeepsItsTemporary) {
  sys_test::TempHome home;
  const std::string path = home.Path("cards.hcf");
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "old"));
  Touch(home.Path(".cards.hcf.K1lled"));
  sys::AtomicWriter w(path);
  ASSERT_TRUE(w.Write("new"));
  // One is the killed save's file; the open writer's own temporary matches the same pattern but is
  // spared, or the commit below would have nothing to rename.
  EXPECT_EQ(sys::RemoveStaleTemporaries(path), 1);
  EXPECT_TRUE(sys::FileExists(w.TempPath()));
  EXPECT_FALSE(sys::FileExists(home.Path(".cards.hcf.K1lled")));
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ(Read(path), "new");
}

TEST(SysAtomicFile, TemporariesBesideALinkTargetAreRemovedThere) {
  sys_test::TempHome home;
  sys::CreateFolderTree(home.Path("real"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("real/cards.hcf"), "old"));
  ASSERT_EQ(::symlink(home.Path("real/cards.hcf").c_str(), home.Path("link.hcf").c_str()), 0);
  Touch(home.Path("real/.cards.hcf.Zz9Zz9"));
  // The link is resolved first: both the folder searched and the name matched are the target's,
  // not those of link.hcf.
  EXPECT_EQ(sys::RemoveStaleTemporaries(home.Path("link.hcf")), 1);
  EXPECT_FALSE(sys::FileExists(home.Path("real/.cards.hcf.Zz9Zz9")));
}

TEST(SysAtomicFile, NothingIsRemovedWhileAnotherCopyHoldsTheInstanceLock) {
  sys_test::TempHome home;
  const std::string path = home.Path("cards.hcf");
  ASSERT_TRUE(sys::ReplaceFileAtomically(path, "old"));
  Touch(home.Path(".cards.hcf.Run1ng"));
  // Through `ready` the child reports its claim; through `release` it is told to end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  // A separate process is needed, as a lock held by this one does not count as another copy's.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = sys::ClaimInstanceLock() == sys::LockClaim::Held ? 1 : 0;
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    // Blocks here so that the lock stays held while the parent makes its checks.
    if (::read(release[0], &c, 1) < 0) ::_exit(1);
    ::_exit(0);
  }
  char held = 0;
  // Waits for the child's report; without it the checks below could run before the lock is taken.
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 1);
  EXPECT_TRUE(sys::OtherInstanceHoldsLock());
  EXPECT_EQ(sys::ClaimInstanceLock(), sys::LockClaim::HeldElsewhere);
  // The other copy may be in the middle of a save, so even a matching file stays.
  EXPECT_EQ(sys::RemoveStaleTemporaries(path), 0);
  EXPECT_TRUE(sys::FileExists(home.Path(".cards.hcf.Run1ng")));
  char go = 1;
  ASSERT_EQ(::write(release[1], &go, 1), 1);
  // The child must be gone before the lock is asked about again, since it gives the lock up by
  // ending.
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  // That copy has ended: its temporary is stale now, and holding the lock ourselves is no bar.
  EXPECT_FALSE(sys::OtherInstanceHoldsLock());
  ASSERT_EQ(sys::ClaimInstanceLock(), sys::LockClaim::Held);
  EXPECT_FALSE(sys::OtherInstanceHoldsLock());
  EXPECT_EQ(sys::RemoveStaleTemporaries(path), 1);
  EXPECT_FALSE(sys::FileExists(home.Path(".cards.hcf.Run1ng")));
  // Later tests in this process must not start out holding the lock.
  sys::ReleaseInstanceLock();
}

}  // namespace
