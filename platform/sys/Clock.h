// Time sources: a monotonic millisecond tick, the wall clock (overridable in tests) and sleep.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/sys/WinTypes.h"

// Milliseconds since an arbitrary start, monotonic; wraps after 49.7 days as callers expect.
DWORD GetTickCount();
std::uint64_t GetTickCount64();
void Sleep(DWORD milliseconds);

namespace sys {
// Seconds since 1970-01-01 UTC, or the override when one is set.
std::int64_t NowUnixSeconds();
// Fixes the wall clock for tests; nullopt returns to the real clock.
void SetClockOverride(std::optional<std::int64_t> unixSeconds);
}  // namespace sys
