/*
 * Passes on the system's clock and tick count, keeping no state.
 */
#include "platform/maker/TimeSource.h"

#include "platform/sys/Clock.h"

namespace zn {

std::int64_t NowSeconds() { return sys::NowUnixSeconds(); }

std::uint32_t TickCount() { return GetTickCount(); }

}  // namespace zn
