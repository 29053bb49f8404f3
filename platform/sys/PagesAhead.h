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

// A mapping of its own for a large buffer written whole at once (a window's picture), zero-filled
// and with its pages in place before the first write: from huge pages where the system gives
// them (one fault for two megabytes), else from small pages mapped in one call. Null when nothing
// could be mapped; ReleaseMappedBuffer gives it back.
void* MapBufferAhead(std::size_t bytes);
void ReleaseMappedBuffer(void* data);

}  // namespace sys
