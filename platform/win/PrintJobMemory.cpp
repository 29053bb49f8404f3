#include "platform/win/PrintJobMemory.h"

namespace hv {

namespace {

int g_jobs = 0;  // jobs run on the GUI thread only

}  // namespace

PrintJobMemory::PrintJobMemory() { ++g_jobs; }

PrintJobMemory::~PrintJobMemory() { --g_jobs; }

bool PrintJobMemoryHeld() { return g_jobs > 0; }

}  // namespace hv
