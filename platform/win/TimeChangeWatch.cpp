#include "platform/win/TimeChangeWatch.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <cstdlib>

#include "platform/sys/Clock.h"
#include "platform/win/WinUser.h"

namespace hv {
namespace {

// The wall clock may drift against the tick count by this much before it counts as set.
constexpr std::int64_t kJumpSeconds = 2;
constexpr std::uint64_t kCheckEveryMs = 1000;

struct Sources {
  std::function<std::int64_t()> wall;
  std::function<std::uint64_t()> monotonic;
  std::function<std::string()> zone;
};

Sources& Current() {
  static Sources sources;
  return sources;
}

// The system's own clock, not the programs' overridable one: it is the system clock that is set.
std::int64_t SystemWall() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// $TZ and the identity of /etc/localtime: either changes when the zone does.
std::string SystemZone() {
  std::string z = std::getenv("TZ") ? std::getenv("TZ") : "";
  struct stat st {};
  if (::stat("/etc/localtime", &st) == 0)
    z += "|" + std::to_string(st.st_ino) + "|" + std::to_string(st.st_mtim.tv_sec) + "|" + std::to_string(st.st_size);
  return z;
}

struct Watch {
  bool started = false;
  std::int64_t wall = 0;
  std::uint64_t monotonic = 0;
  std::string zone;
};

Watch& State() {
  static Watch watch;
  return watch;
}

}  // namespace

int CheckForTimeChange() {
  const Sources& s = Current();
  Watch& w = State();
  const std::uint64_t mono = s.monotonic ? s.monotonic() : GetTickCount64();
  if (w.started && mono - w.monotonic < kCheckEveryMs) return 0;
  const std::int64_t wall = s.wall ? s.wall() : SystemWall();
  const std::string zone = s.zone ? s.zone() : SystemZone();
  if (!w.started) {
    w = Watch{true, wall, mono, zone};
    return 0;
  }
  const std::int64_t expected = w.wall + static_cast<std::int64_t>((mono - w.monotonic) / 1000);
  const bool jumped = wall - expected > kJumpSeconds || expected - wall > kJumpSeconds;
  const bool rezoned = zone != w.zone;
  // The baseline moves on in whole seconds, so the reading's fraction never adds up to a jump.
  w.monotonic = mono - (mono - w.monotonic) % 1000;
  w.wall = jumped ? wall : expected;
  w.zone = zone;
  if (!jumped && !rezoned) return 0;
  w.monotonic = mono;
  PostMessageA(HWND_BROADCAST, WM_TIMECHANGE, 0, 0);
  return 1;
}

void SetTimeChangeSourcesForTest(std::function<std::int64_t()> wall, std::function<std::uint64_t()> monotonic,
                                 std::function<std::string()> zone) {
  Current() = Sources{std::move(wall), std::move(monotonic), std::move(zone)};
  State() = Watch{};
}

}  // namespace hv
