/*
 * Reads the monotonic clock for ticks and the system clock for dates, which a pair of atomics can
 * replace with a fixed time.
 */
#include "platform/sys/Clock.h"

#include <time.h>

#include <atomic>
#include <cerrno>

namespace {
std::atomic<bool> g_overridden{false};
std::atomic<std::int64_t> g_override{0};
}  // namespace

std::uint64_t GetTickCount64() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

void Sleep(DWORD ms) {
  // nanosleep writes the time left back into ts, so an interrupted sleep resumes with the rest.
  timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

namespace sys {

std::int64_t NowUnixSeconds() {
  if (g_overridden) return g_override;
  return static_cast<std::int64_t>(::time(nullptr));
}

void SetClockOverride(std::optional<std::int64_t> unixSeconds) {
  // The value goes in before the flag, so a reader that sees the flag finds it.
  if (unixSeconds) g_override = *unixSeconds;
  g_overridden = unixSeconds.has_value();
}

}  // namespace sys
