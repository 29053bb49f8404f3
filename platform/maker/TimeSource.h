// The clock the time libraries read: the system's UTC clock and millisecond tick count.
#pragma once

#include <cstdint>

namespace zn {

// Seconds since 1970-01-01 UTC.
std::int64_t NowSeconds();
// Milliseconds since an arbitrary start, wrapping at 32 bits.
std::uint32_t TickCount();

}  // namespace zn
