/*
 * Checks the Global memory calls: handles, lock counts, resizing and freeing. A moveable block is
 * reached by a handle that GlobalLock turns into a pointer, while a fixed block's handle is the
 * pointer itself. Blocks are locked before their bytes are touched and unlocked before a resize
 * that may move them. The tests also pin down what stays unchanged after a refused call.
 */
#include "platform/sys/Memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/sys/LastError.h"

namespace {

TEST(SysMemory, StaleAndForeignHandlesAreRejected) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(GlobalFree(h), nullptr);
  int local = 0;
  // Three kinds of bad handle: one already freed, an address on the stack and an arbitrary number.
  // Each must be recognised without its memory being used as a block.
  for (HGLOBAL bad : {h, static_cast<HGLOBAL>(&local), reinterpret_cast<HGLOBAL>(0x12345)}) {
    SetLastError(0);
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalFlags(bad), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalReAlloc(bad, 32, GMEM_MOVEABLE), nullptr);
    // GlobalFree gives the handle back on failure and null on success.
    EXPECT_EQ(GlobalFree(bad), bad);
  }
  // A new block never reuses a freed moveable handle.
  HGLOBAL again = GlobalAlloc(GHND, 16);
  EXPECT_NE(again, h);
  GlobalFree(again);
}

TEST(SysMemory, LockCountsNest) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  ASSERT_NE(h, nullptr);
  void* p1 = GlobalLock(h);
  void* p2 = GlobalLock(h);
  EXPECT_EQ(p1, p2);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));
  // False from GlobalUnlock can mean that the last lock is gone or that there was none; only the
  // last error tells them apart. The 77 shows that the call itself sets NO_ERROR.
  SetLastError(77);
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  GlobalFree(h);
}

TEST(SysMemory, ReAllocKeepsContentAndZeroFillsGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
  auto* p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "\0\0\0\0", 4), 0) << "new memory is zeroed";
  std::memcpy(p, "abcd", 4);
  GlobalUnlock(h);
  // Shrink, then grow again within the old capacity: the dropped bytes must not come back.
  ASSERT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h);
  HGLOBAL grown = GlobalReAlloc(h, 4096, GMEM_MOVEABLE);
  ASSERT_EQ(grown, h) << "a moveable block keeps its handle";
  EXPECT_EQ(GlobalSize(h), 4096u);
  p = static_cast<unsigned char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
  for (int i = 2; i < 4096; ++i) ASSERT_EQ(p[i], 0) << i;
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(SysMemory, FixedBlockIsItsOwnPointer) {
  HGLOBAL h = GlobalAlloc(GPTR, 10);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), static_cast<void*>(h));
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(GlobalFree(h), nullptr);
}

}  // namespace

namespace {

TEST(SysMemory, LockedBlockMovesOnlyWhenAllowed) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  auto* p = static_cast<char*>(GlobalLock(h));
  // Seven letters and the NUL fill the 8 bytes exactly.
  std::memcpy(p, "locked!", 8);
  // Without GMEM_MOVEABLE a locked block may only change in place: growing it fails and
  // leaves it untouched, so the caller's pointer stays good.
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalSize(h), 8u);
  EXPECT_STREQ(p, "locked!");
  EXPECT_EQ(GlobalReAlloc(h, 4, 0), h) << "shrinking happens in place";
  GlobalUnlock(h);
  EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), h) << "unlocked, it may move";
  EXPECT_EQ(std::memcmp(GlobalLock(h), "lock", 4), 0);
  GlobalUnlock(h);
  // A size of 2^62 bytes must fail and leave the block at its 1 MiB, with the handle still valid.
  EXPECT_EQ(GlobalReAlloc(h, SIZE_T(1) << 62, GMEM_MOVEABLE), nullptr) << "absurd sizes are refused";
  EXPECT_EQ(GlobalSize(h), SIZE_T(1) << 20);
  GlobalFree(h);

  // The count is compared again at the end to show that the resize left no block behind.
  SIZE_T before = sys::LiveGlobalBlockCount();
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  HGLOBAL moved = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  // The allocator may be able to grow the block where it is, and then the old pointer is still the
  // valid one.
  if (moved != fixed) {
    EXPECT_FALSE(sys::IsValidGlobalHandle(fixed)) << "a moved fixed block's old pointer is stale";
  }
  EXPECT_EQ(GlobalFree(moved), nullptr);
  EXPECT_EQ(sys::LiveGlobalBlockCount(), before);
}

TEST(SysMemory, EmptyMoveableBlockHasNoMemory) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  // A block of size 0 has a valid handle but counts as discarded, so locking gives null until a
  // resize gives it memory under the same handle.
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, GMEM_DISCARDED);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalReAlloc(h, 16, GMEM_MOVEABLE), h);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  GlobalFree(h);
}

}  // namespace
