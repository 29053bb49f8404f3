// While a print job runs, the allocator keeps the memory that pages free for the next page: the
// PDF writer takes and frees buffers of the same size for every page, and handing them back to
// the system each time costs fresh page faults on every page (sys::KeptMemory). The memory goes
// back when the last running job ends.
#pragma once

#include "platform/sys/KeptMemory.h"

namespace hv {

class PrintJobMemory {
 public:
  PrintJobMemory();
  ~PrintJobMemory();
  PrintJobMemory(const PrintJobMemory&) = delete;
  PrintJobMemory& operator=(const PrintJobMemory&) = delete;

 private:
  sys::KeptMemory kept_;
};

// True while some job holds the rule.
bool PrintJobMemoryHeld();

}  // namespace hv
