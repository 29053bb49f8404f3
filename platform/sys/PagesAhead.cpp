#include "platform/sys/PagesAhead.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14 on; older kernels refuse it with EINVAL
#endif

namespace sys {

namespace {

// Below this many pages the faults cost less than the call.
constexpr std::uintptr_t kFewestPages = 16;

}  // namespace

bool MapPagesForWriting(void* data, std::size_t bytes) {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
  if (!data || bytes > UINTPTR_MAX - at) return false;
  const std::uintptr_t first = (at + page - 1) & ~(page - 1), end = (at + bytes) & ~(page - 1);
  if (end <= first || (end - first) / page < kFewestPages) return false;
  return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

}  // namespace sys
