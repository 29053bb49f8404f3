#include "platform/sys/KeptMemory.h"

#include <malloc.h>

namespace sys {

namespace {

// Buffers of up to 32 MiB come from the heap, and up to 256 MiB of it stays mapped while the
// memory is kept. After that the allocator's usual thresholds hold again.
constexpr int kKeptMmapThreshold = 32 * 1024 * 1024;
constexpr int kKeptTrimThreshold = 256 * 1024 * 1024;
constexpr int kUsualThreshold = 128 * 1024;

int g_holders = 0;  // held on the GUI thread only

}  // namespace

KeptMemory::KeptMemory() {
  if (g_holders++ > 0) return;
  mallopt(M_MMAP_THRESHOLD, kKeptMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kKeptTrimThreshold);
}

KeptMemory::~KeptMemory() {
  if (--g_holders > 0) return;
  mallopt(M_TRIM_THRESHOLD, kUsualThreshold);
  mallopt(M_MMAP_THRESHOLD, kUsualThreshold);
  malloc_trim(0);
}

bool MemoryKept() { return g_holders > 0; }

}  // namespace sys
