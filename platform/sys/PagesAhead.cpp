#include "platform/sys/PagesAhead.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14 on; older kernels refuse it with EINVAL
#endif

namespace sys {

namespace {

// Below this many pages the faults cost less than the call.
constexpr std::uintptr_t kFewestPages = 16;
constexpr std::uintptr_t kHugePage = 2u << 20;

// The buffers mapped ahead and their mapped lengths, for their release.
struct MappedBuffers {
  std::mutex mutex;
  std::map<std::uintptr_t, std::size_t> lengths;
};

MappedBuffers& Buffers() {
  static MappedBuffers buffers;
  return buffers;
}

}  // namespace

bool MapPagesForWriting(void* data, std::size_t bytes) {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(data);
  if (!data || bytes > UINTPTR_MAX - at) return false;
  const std::uintptr_t first = (at + page - 1) & ~(page - 1), end = (at + bytes) & ~(page - 1);
  if (end <= first || (end - first) / page < kFewestPages) return false;
  return ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) == 0;
}

void* MapBufferAhead(std::size_t bytes) {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  if (bytes == 0 || bytes > UINTPTR_MAX / 2) return nullptr;
  const std::uintptr_t length = (bytes + page - 1) & ~(page - 1);
  // Room to start on a huge page's boundary, so that every whole two megabytes of the buffer can
  // be one huge page; the room is given back at once.
  const std::uintptr_t room = length >= kHugePage ? kHugePage : 0;
  void* raw = ::mmap(nullptr, length + room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = room ? (at + kHugePage - 1) & ~(kHugePage - 1) : at;
  if (start > at) ::munmap(raw, start - at);
  if (at + length + room > start + length) ::munmap(reinterpret_cast<void*>(start + length), at + length + room - start - length);
  void* data = reinterpret_cast<void*>(start);
  if (room) ::madvise(data, length, MADV_HUGEPAGE);  // refused where the system has none: small pages
  ::madvise(data, length, MADV_POPULATE_WRITE);      // refused by older systems: pages come at first write
  MappedBuffers& buffers = Buffers();
  std::lock_guard lock(buffers.mutex);
  buffers.lengths[start] = length;
  return data;
}

void ReleaseMappedBuffer(void* data) {
  MappedBuffers& buffers = Buffers();
  std::size_t length = 0;
  {
    std::lock_guard lock(buffers.mutex);
    auto it = buffers.lengths.find(reinterpret_cast<std::uintptr_t>(data));
    if (it == buffers.lengths.end()) return;
    length = it->second;
    buffers.lengths.erase(it);
  }
  ::munmap(data, length);
}

}  // namespace sys
