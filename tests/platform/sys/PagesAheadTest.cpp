// Pages mapped ahead are written with no page fault each, and keep what they held.
#include "platform/sys/PagesAhead.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

TEST(SysPagesAhead, FreshPagesAreWrittenWithoutAFaultEachAndKeepTheirBytes) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), pages = 1024;
  void* mapped = ::mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* block = static_cast<char*>(mapped);
  std::memcpy(block + 5 * page + 7, "kept", 4);
  // An unaligned range, as a vector's storage is: the whole pages inside it are mapped.
  ASSERT_TRUE(sys::MapPagesForWriting(block + 16, pages * page - 16));
  const long before = MinorFaults();
  for (std::size_t i = 0; i < pages; ++i) block[i * page + page / 2] = 1;
  // Bounded well below a fault a page: a sanitizer's shadow memory takes one for eight pages.
  const long faults = MinorFaults() - before;
  EXPECT_LT(faults, static_cast<long>(pages / 4)) << "each page was faulted in as it was written";
  EXPECT_EQ(std::memcmp(block + 5 * page + 7, "kept", 4), 0);
  EXPECT_EQ(block[9 * page], 0);
  ::munmap(mapped, pages * page);
}

TEST(SysPagesAhead, SmallOrMissingRangesAreLeftAlone) {
  char small[4096 * 3];
  EXPECT_FALSE(sys::MapPagesForWriting(small, sizeof small));
  EXPECT_FALSE(sys::MapPagesForWriting(nullptr, 1 << 20));
  EXPECT_FALSE(sys::MapPagesForWriting(small, 0));
}

// A buffer mapped ahead, of a few pages and of several megabytes (a maximised window's picture),
// is zero-filled and takes its writes with no fault a page; a release gives the pages back, and a
// pointer that was never mapped ahead is left alone.
TEST(SysPagesAhead, BuffersMappedAheadAreZeroAndWrittenWithoutAFaultEach) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  for (std::size_t bytes : {std::size_t{3} * page + 5, std::size_t{5} << 20}) {
    char* buffer = static_cast<char*>(sys::MapBufferAhead(bytes));
    ASSERT_NE(buffer, nullptr) << bytes;
    const std::size_t pages = (bytes + page - 1) / page;
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[bytes - 1], 0);
    const long before = MinorFaults();
    for (std::size_t i = 0; i < pages; ++i) buffer[std::min(i * page + page / 2, bytes - 1)] = 1;
    const long faults = MinorFaults() - before;
    if (pages >= 64) {
      EXPECT_LT(faults, static_cast<long>(pages / 4)) << "each page was faulted in as it was written";
    }
    EXPECT_EQ(buffer[page / 2], 1);
    sys::ReleaseMappedBuffer(buffer);
    // The pages went back: the range is no longer mapped.
    EXPECT_NE(::msync(buffer, page, MS_ASYNC), 0) << bytes;
  }
  char local[16] = {};
  sys::ReleaseMappedBuffer(local);
  EXPECT_EQ(local[0], 0);
  EXPECT_EQ(sys::MapBufferAhead(0), nullptr);
}

}  // namespace
