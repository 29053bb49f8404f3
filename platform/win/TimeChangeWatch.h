// The loop's watch on the system clock: when the wall clock jumps against the monotonic clock
// (it was set), or the system's time zone changes, WM_TIMECHANGE is posted to every top-level
// window, as the desktop would send it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hv {

// Looks at the clocks at most once a second of the monotonic clock; 1 when it posted.
int CheckForTimeChange();
// Test sources: the wall clock in seconds, the monotonic clock in milliseconds and the zone's
// signature (null: the system's). The watch starts afresh.
void SetTimeChangeSourcesForTest(std::function<std::int64_t()> wall, std::function<std::uint64_t()> monotonic,
                                 std::function<std::string()> zone);

}  // namespace hv
