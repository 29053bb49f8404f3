/*
 * Checks the Win32 atom calls and the clock on this platform. String atoms live in a counted table
 * whose entries last until each add has been matched by a delete, while integer atoms are plain
 * numbers that need no entry. The tables and the clock override outlast a test, so each test
 * undoes what it added or set.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/Atoms.h"
#include "platform/sys/Clock.h"
#include "platform/sys/LastError.h"

namespace {

// 300 bytes hold the longest name, 255 characters; a failed lookup gives length 0 and so an empty
// string.
std::string NameOf(ATOM atom) {
  char buf[300];
  UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
  return std::string(buf, n);
}

TEST(SysAtoms, StringAtomsAreSharedCaseInsensitiveAndCounted) {
  ATOM a = GlobalAddAtomA("Halvern_Link");
  ASSERT_GE(a, 0xC000);
  // The second add makes two references; the finds around it add none, so two deletes are needed.
  EXPECT_EQ(GlobalAddAtomA("HALVERN_LINK"), a);
  EXPECT_EQ(GlobalFindAtomA("halvern_link"), a);
  EXPECT_EQ(NameOf(a), "Halvern_Link") << "the first spelling is kept";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("Halvern_Link"), a) << "one reference left";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtomA("Halvern_Link"), 0);
  // Success returns 0, failure returns the atom itself.
  EXPECT_EQ(GlobalDeleteAtom(a), a) << "deleting a gone atom fails";
  EXPECT_EQ(NameOf(a), "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Folding case has to reach beyond ASCII.
  EXPECT_EQ(GlobalFindAtomA("ÉTÉ"), 0);
  ATOM e = GlobalAddAtomA("été");
  EXPECT_EQ(GlobalFindAtomA("ÉTÉ"), e);
  GlobalDeleteAtom(e);
}

TEST(SysAtoms, IntegerAtomsAndLimits) {
  EXPECT_EQ(GlobalAddAtomA("#123"), 123);
  EXPECT_EQ(GlobalAddAtomA(MAKEINTATOM(456)), 456);
  EXPECT_EQ(GlobalFindAtomA("#456"), 456);
  EXPECT_EQ(NameOf(123), "#123");
  EXPECT_EQ(GlobalDeleteAtom(123), 0);
  EXPECT_EQ(GlobalAddAtomA("#0"), 0);
  // 49152 is 0xC000, where string atoms begin.
  EXPECT_EQ(GlobalAddAtomA("#49152"), 0) << "integer atoms stop below 0xC000";
  EXPECT_EQ(GlobalAddAtomA(""), 0);
  EXPECT_EQ(GlobalAddAtomA(std::string(256, 'x').c_str()), 0);
  ATOM longest = GlobalAddAtomA(std::string(255, 'x').c_str());
  ASSERT_NE(longest, 0);
  char small[4];
  // Cut to three characters to leave room for the terminating zero, which is not counted.
  EXPECT_EQ(GlobalGetAtomNameA(longest, small, sizeof small), 3u);
  EXPECT_STREQ(small, "xxx");
  GlobalDeleteAtom(longest);
  // The program's own table is separate.
  ATOM local = AddAtomA("OnlyHere");
  EXPECT_NE(local, 0);
  EXPECT_EQ(GlobalFindAtomA("OnlyHere"), 0);
  EXPECT_EQ(FindAtomA("onlyhere"), local);
  DeleteAtom(local);
}

TEST(SysClock, OverrideAndTicks) {
  sys::SetClockOverride(1700000000);
  EXPECT_EQ(sys::NowUnixSeconds(), 1700000000);
  // Back to the real clock, which is already past the fixed moment.
  sys::SetClockOverride(std::nullopt);
  EXPECT_GT(sys::NowUnixSeconds(), 1700000000);
  DWORD t0 = GetTickCount();
  Sleep(20);
  DWORD elapsed = GetTickCount() - t0;  // unsigned difference survives the wrap
  EXPECT_GE(elapsed, 20u);
  // A wide bound, so a busy machine does not fail the test.
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace
