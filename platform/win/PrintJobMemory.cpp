#include "platform/win/PrintJobMemory.h"

#include <malloc.h>

namespace hv {

namespace {

// Page buffers of up to 32 MiB come from the heap, and up to 256 MiB of it stays mapped while a
// job runs. After the job the allocator's usual thresholds hold again.
constexpr int kJobMmapThreshold = 32 * 1024 * 1024;
constexpr int kJobTrimThreshold = 256 * 1024 * 1024;
constexpr int kUsualThreshold = 128 * 1024;

int g_jobs = 0;  // jobs run on the GUI thread only

}  // namespace

PrintJobMemory::PrintJobMemory() {
  if (g_jobs++ > 0) return;
  mallopt(M_MMAP_THRESHOLD, kJobMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kJobTrimThreshold);
}

bool PrintJobMemoryHeld() { return g_jobs > 0; }

PrintJobMemory::~PrintJobMemory() {
  if (--g_jobs > 0) return;
  mallopt(M_TRIM_THRESHOLD, kUsualThreshold);
  mallopt(M_MMAP_THRESHOLD, kUsualThreshold);
  malloc_trim(0);
}

}  // namespace hv
