// While memory is kept, large blocks come from the heap the allocator keeps (not from mappings of
// their own, handed back when freed).
#include "platform/sys/KeptMemory.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>

namespace {

// Whether a block of `bytes` is a mapping of its own, given back to the system when freed
// (rather than heap memory the allocator keeps).
bool MappedOnItsOwn(std::size_t bytes) {
  const std::size_t before = mallinfo2().hblks;
  void* block = std::malloc(bytes);
  const bool own = mallinfo2().hblks > before;
  std::free(block);
  return own;
}

TEST(SysKeptMemory, HoldersNestAndTheLastOneEndsTheRule) {
  EXPECT_FALSE(sys::MemoryKept());
  {
    sys::KeptMemory outer;
    EXPECT_TRUE(sys::MemoryKept());
    {
      sys::KeptMemory inner;
      EXPECT_TRUE(sys::MemoryKept());
    }
    EXPECT_TRUE(sys::MemoryKept()) << "held while any holder lives";
  }
  EXPECT_FALSE(sys::MemoryKept());
}

#if defined(__SANITIZE_ADDRESS__)
#define HV_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HV_OWN_ALLOCATOR 1
#endif
#endif

TEST(SysKeptMemory, LargeBlocksComeFromTheKeptHeap) {
#ifdef HV_OWN_ALLOCATOR
  GTEST_SKIP() << "the sanitizer's allocator keeps its own rules";
#else
  constexpr std::size_t kBlock = 8 << 20;
  sys::KeptMemory kept;
  EXPECT_FALSE(MappedOnItsOwn(kBlock)) << "freed, it stays for the next block";
#endif
}

}  // namespace
