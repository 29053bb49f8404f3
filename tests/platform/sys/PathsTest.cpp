/*
 * Checks path lookup that ignores case, the splitting and joining of path text, path comparison,
 * and the folders taken from the environment. Tests that touch the disk or the environment build a
 * TempHome first and work below it; the splitting test works on text alone. Lookups are checked
 * against files and folders really created, since the result depends on the spelling found on
 * disk. The current folder and the environment variables belong to the whole process, so these
 * tests cannot run side by side in one process.
 */
#include "platform/sys/Paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "TempHome.h"

namespace {

TEST(SysPaths, ResolvesWithoutCaseSegmentBySegment) {
  sys_test::TempHome home;
  const std::string r = home.Root();
  ASSERT_TRUE(sys::CreateFolderTree(r + "/Cards/Family"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(r + "/Cards/Family/Smith.crd", "x"));
  ASSERT_TRUE(sys::CreateFolderTree(r + "/Données"));
  ASSERT_TRUE(sys::ReplaceFileAtomically(r + "/Données/Été.txt", "x"));

  // Inputs and results are both relative to the temporary root, which is put in front of each. The
  // missing-folder case shows that a miss ends the search: SMITH.CRD keeps its capitals although
  // Smith.crd exists under Family.
  struct Case { std::string in, out; } cases[] = {
      {"/Cards/Family/Smith.crd", "/Cards/Family/Smith.crd"},   // as written
      {"/CARDS/FAMILY/SMITH.CRD", "/Cards/Family/Smith.crd"},   // every segment differs in case
      {"/cards/Family/smith.CRD", "/Cards/Family/Smith.crd"},
      {"/DONNÉES/ÉTÉ.TXT", "/Données/Été.txt"},                // non-ASCII letters fold too
      {"/CARDS/FAMILY/new.crd", "/Cards/Family/new.crd"},       // a new file in an existing folder
      {"/CARDS/Missing/SMITH.CRD", "/Cards/Missing/SMITH.CRD"}, // after a miss the rest stays
      {"/CARDS/FAMILY/", "/Cards/Family/"},                     // trailing separator kept
  };
  for (const Case& c : cases) EXPECT_EQ(sys::ResolvePath(r + c.in), r + c.out) << c.in;
}

// The three names differ in case alone, so this needs a file system that tells case apart.
// Capitals sort before small letters in ASCII: "NOTES.txt" beats "Notes.txt" at the second byte,
// and both beat "notes.TXT" at the first.
TEST(SysPaths, ExactMatchWinsThenSmallestName) {
  sys_test::TempHome home;
  const std::string r = home.Root();
  // Written with the C library: the layer itself would find the first one and write it again.
  for (const char* name : {"notes.TXT", "Notes.txt", "NOTES.txt"}) {
    FILE* f = std::fopen((r + "/" + name).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(name, f);
    std::fclose(f);
  }
  EXPECT_EQ(sys::ResolvePath(r + "/Notes.txt"), r + "/Notes.txt");
  // No exact match: of the three, the byte-wise smallest ("NOTES.txt") is chosen every time.
  EXPECT_EQ(sys::ResolvePath(r + "/notes.txt"), r + "/NOTES.txt");
  std::string content;
  // Each file holds its own name, so the content tells which of the three was opened.
  ASSERT_TRUE(sys::ReadWholeFile(r + "/nOtEs.TxT", content));
  EXPECT_EQ(content, "NOTES.txt");
}

TEST(SysPaths, ResolvesRelativePaths) {
  sys_test::TempHome home;
  ASSERT_TRUE(sys::CreateFolderTree(home.Path("Sub")));
  ASSERT_TRUE(sys::ReplaceFileAtomically(home.Path("Sub/File.txt"), "x"));
  // The current folder is shared by the whole process, so it is saved here and put back at the end
  // for the tests that follow.
  std::string old = sys::CurrentFolder();
  ASSERT_TRUE(sys::SetCurrentFolder(home.Root()));
  EXPECT_EQ(sys::ResolvePath("sub/file.TXT"), "Sub/File.txt");
  // Only the case of the segments changes: "." and ".." stay in the result, and a relative path
  // stays relative. Removing them is left to CanonicalPath, checked below.
  EXPECT_EQ(sys::ResolvePath("./SUB/../sub/FILE.txt"), "./Sub/../Sub/File.txt");
  EXPECT_TRUE(sys::FileExists("SUB/FILE.TXT"));
  EXPECT_EQ(sys::CanonicalPath("SUB/./FILE.TXT"), sys::CanonicalPath(home.Path("Sub/File.txt")));
  ASSERT_TRUE(sys::SetCurrentFolder(old));
}

TEST(SysPaths, PartsOfAPath) {
  // The extension starts at the last dot, so "b.tar.gz" gives ".gz" and the stem "b.tar". A dot
  // that begins the name starts no extension, as ".profile" shows, and a trailing separator is
  // dropped before the split.
  struct Case { const char* path; const char* parent; const char* name; const char* ext; const char* stem; } cases[] = {
      {"/a/b.txt", "/a", "b.txt", ".txt", "b"},
      {"/a/b.tar.gz", "/a", "b.tar.gz", ".gz", "b.tar"},
      {"b.txt", "", "b.txt", ".txt", "b"},
      {"/a/", "/", "a", "", "a"},
      {"/a/.profile", "/a", ".profile", "", ".profile"},
      {"/", "/", "", "", ""},
      {"/a/b/", "/a", "b", "", "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::ParentFolder(c.path), c.parent) << c.path;
    EXPECT_EQ(sys::FileNamePart(c.path), c.name) << c.path;
    EXPECT_EQ(sys::ExtensionPart(c.path), c.ext) << c.path;
    EXPECT_EQ(sys::StemPart(c.path), c.stem) << c.path;
  }
  EXPECT_EQ(sys::JoinPath("/a", "b"), "/a/b");
  // A second part that is itself absolute replaces the first instead of being appended.
  EXPECT_EQ(sys::JoinPath("/a/", "/b"), "/b");
  EXPECT_EQ(sys::JoinPath("", "b"), "b");
  EXPECT_EQ(sys::AddTrailingSeparator("/a"), "/a/");
  EXPECT_EQ(sys::AddTrailingSeparator("/a/"), "/a/");
  EXPECT_EQ(sys::AddTrailingSeparator(""), "");
}

TEST(SysPaths, CanonicalFormComparesPaths) {
  sys_test::TempHome home;
  ASSERT_TRUE(sys::CreateFolderTree(home.Path("Real/Inner")));
  ASSERT_EQ(::symlink(home.Path("Real").c_str(), home.Path("link").c_str()), 0);
  // The link leads to Real, so the two match only if symbolic links are followed as well as case
  // ignored.
  EXPECT_TRUE(sys::SamePath(home.Path("link/inner"), home.Path("Real/Inner")));
  // x.txt does not exist; paths to files not yet made must still compare.
  EXPECT_TRUE(sys::SamePath(home.Path("Real/Inner/../Inner/x.txt"), home.Path("REAL/INNER/x.txt")));
  EXPECT_FALSE(sys::SamePath(home.Path("Real/a.txt"), home.Path("Real/b.txt")));
  EXPECT_TRUE(sys::IsInsideFolder(home.Path("Real/Inner/x"), home.Path("real")));
  // "RealX" begins with the text "Real" but is a sibling, so a plain prefix comparison would give
  // the wrong answer.
  EXPECT_FALSE(sys::IsInsideFolder(home.Path("RealX/y"), home.Path("Real")));
  // The ".." has to be worked out before the comparison, as the text alone does lie below Real.
  EXPECT_FALSE(sys::IsInsideFolder(home.Path("Real/../other"), home.Path("Real")));
}

TEST(SysPaths, UserFoldersFollowTheEnvironment) {
  sys_test::TempHome home;
  EXPECT_EQ(sys::ConfigFolder(), home.Path("config/Corvane"));
  EXPECT_EQ(sys::DefaultDataFolder(), home.Path("data/Halvern/"));
  EXPECT_EQ(sys::CacheFolder(), home.Path("cache/Halvern"));
  EXPECT_EQ(sys::RuntimeFolder(), home.Path("run"));
  EXPECT_EQ(sys::InstallFolder(), home.Path("install"));
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(sys::ConfigFolder(), home.Path(".config/Corvane"));
  EXPECT_EQ(sys::DefaultDataFolder(), home.Path(".local/share/Halvern/"));
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative value counts as unset, so the folder under the home is used again.
  EXPECT_EQ(sys::ConfigFolder(), home.Path(".config/Corvane"));
  ::unsetenv("XDG_RUNTIME_DIR");
  std::string run = sys::RuntimeFolder();
  // lstat does not follow links, so a symbolic link standing in for the folder would fail the
  // directory check. The mask 077 covers the group and other bits: the fallback folder must be
  // open to its owner alone, who must be this user.
  struct stat st;
  ASSERT_EQ(::lstat(run.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 077, 0u);
  EXPECT_EQ(st.st_uid, ::getuid());
}

TEST(SysPaths, InstallFolderTakesOnlyAnAbsoluteOverride) {
  sys_test::TempHome home;
  ::unsetenv("HALVERN_INSTALL_DIR");
  // With the variable unset this is the program's own answer, the value that both relative
  // overrides below must fall back to.
  const std::string own = sys::InstallFolder();
  ASSERT_EQ(own.front(), '/');
  ::setenv("HALVERN_INSTALL_DIR", "install", 1);
  EXPECT_EQ(sys::InstallFolder(), own) << "a relative folder is ignored";
  ::setenv("HALVERN_INSTALL_DIR", "./install/", 1);
  EXPECT_EQ(sys::InstallFolder(), own);
  ::setenv("HALVERN_INSTALL_DIR", (home.Root() + "/install/").c_str(), 1);
  EXPECT_EQ(sys::InstallFolder(), home.Path("install"));
}

}  // namespace
