#include "platform/sys/FileIdentity.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>

namespace sys {
namespace {

std::int64_t Ns(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

// How far a file's time stamp may lag behind the wall clock: the kernel's coarse clock step,
// doubled for safety; file systems that keep whole seconds (their stamps have no nanoseconds)
// get two seconds.
std::int64_t StampStepNs(const FileIdentity& id) {
  if (id.modifiedNs % 1000000000 == 0 || id.changedNs % 1000000000 == 0) return 2000000000;
  static const std::int64_t coarse = [] {
    timespec res{};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &res) != 0) return std::int64_t(10000000);
    return std::max<std::int64_t>(Ns(res), 1000000);
  }();
  return 2 * coarse;
}

}  // namespace

FileIdentity IdentityOfPath(const std::string& path) {
  FileIdentity id;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.modifiedNs = Ns(st.st_mtim);
  id.changedNs = Ns(st.st_ctim);
  return id;
}

std::int64_t WallClockNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now);
}

bool ReadAgain(const FileIdentity& identity, std::int64_t readAtNs, std::int64_t nowNs) {
  if (!identity.exists) return false;
  const std::int64_t settles = std::max(identity.modifiedNs, identity.changedNs) + StampStepNs(identity);
  return readAtNs <= settles && nowNs > settles;
}

}  // namespace sys
