// While a holder lives, the allocator keeps the memory the process frees for its next
// allocations instead of handing it back to the system. Stretches that free and take buffers of
// the same sizes over and over (a print job's pages, windows laid out again as start-up builds
// and shows them) then reuse pages already in place and pay no fresh page faults for them. With
// the last holder gone the allocator's usual thresholds hold again and what it kept goes back.
#pragma once

namespace sys {

class KeptMemory {
 public:
  KeptMemory();
  ~KeptMemory();
  KeptMemory(const KeptMemory&) = delete;
  KeptMemory& operator=(const KeptMemory&) = delete;
};

// True while some holder lives.
bool MemoryKept();

}  // namespace sys
