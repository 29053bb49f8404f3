#include "platform/sys/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/sys/Paths.h"

namespace sys {
namespace {

std::mutex g_mutex;
int g_lockFd = -1;

}  // namespace

std::string InstanceLockPath() {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? std::string() : folder + "/halvern-desktop.lock";
}

LockClaim ClaimInstanceLock() {
  std::lock_guard lock(g_mutex);
  if (g_lockFd >= 0) return LockClaim::Held;
  const std::string path = InstanceLockPath();
  if (path.empty()) return LockClaim::Unavailable;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return LockClaim::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return LockClaim::HeldElsewhere;
  }
  g_lockFd = fd;
  return LockClaim::Held;
}

void ReleaseInstanceLock() {
  std::lock_guard lock(g_mutex);
  if (g_lockFd >= 0) ::close(g_lockFd);
  g_lockFd = -1;
}

bool OtherInstanceHoldsLock() {
  std::lock_guard lock(g_mutex);
  if (g_lockFd >= 0) return false;  // only one process can hold it, and that is this one
  const std::string path = InstanceLockPath();
  if (path.empty()) return true;  // nothing to tell by: assume the worst
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno != ENOENT;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);  // drops the probe's lock when it was taken
  return held;
}

}  // namespace sys
