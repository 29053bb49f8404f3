// Pages mapped ahead are written with no page fault each, and keep what they held.
#include "platform/sys/PagesAhead.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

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

}  // namespace
