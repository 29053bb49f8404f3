// Fresh memory about to be written whole gets its pages in one call, not one page fault at a
// time as it is first written: each fault costs microseconds (far more in a virtual machine),
// and a first large import would otherwise pay one for every page of its new index.
#pragma once

#include <cstddef>

namespace sys {

// Maps the whole pages inside [data, data + bytes) for writing now, their contents as they
// were. False where nothing was done: a range too small to be worth the call, or a system
// without the means, whose pages then come as they are first written.
bool MapPagesForWriting(void* data, std::size_t bytes);

}  // namespace sys
