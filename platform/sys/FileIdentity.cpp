#include "platform/sys/FileIdentity.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

FileIdentity IdentityOfStat(int error, const struct stat& st) {
  FileIdentity id;
  if (error != 0) {
    id.unknown = error != ENOENT;
    return id;
  }
  id.exists = true;
  id.regular = S_ISREG(st.st_mode);
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::int64_t>(st.st_size);
  id.modifiedNs = Ns(st.st_mtim);
  id.changedNs = Ns(st.st_ctim);
  id.links = static_cast<std::uint64_t>(st.st_nlink);
  return id;
}

FileIdentity IdentityOfPath(const std::string& path) {
  struct stat st {};
  return IdentityOfStat(::stat(path.c_str(), &st) == 0 ? 0 : errno, st);
}

FileIdentity IdentityOfDescriptor(int fd) {
  if (fd < 0) return {};
  struct stat st {};
  // The plain fstat system call: the library's fstat goes through fstatat with an empty path,
  // which costs a path lookup of its own.
#ifdef SYS_fstat
  return IdentityOfStat(::syscall(SYS_fstat, fd, &st) == 0 ? 0 : errno, st);
#else
  return IdentityOfStat(::fstat(fd, &st) == 0 ? 0 : errno, st);
#endif
}

bool SameState(const FileIdentity& a, const FileIdentity& b) {
  return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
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
