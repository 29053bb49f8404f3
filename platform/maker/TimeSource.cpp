#include "platform/maker/TimeSource.h"

#include <chrono>

// TODO(time): read sys::NowUnixSeconds() and GetTickCount() (platform/sys/Clock.h) once the
// system layer lands, so that its test override of the clock reaches the time libraries.
namespace zn {

std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

}  // namespace zn
