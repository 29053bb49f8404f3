#include "store/StoreSpace.h"

#include <sys/statvfs.h>

namespace store {

namespace {
std::function<std::int64_t(const std::string&)>& Probe() {
  static std::function<std::int64_t(const std::string&)> probe;
  return probe;
}

std::int64_t QueryFreeBytes(std::string path) {
  // Walk up to the nearest folder that exists: a file about to be created has none yet.
  if (path.empty()) path.assign(1, '.');
  for (int guard = 0; guard < 4096; ++guard) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) == 0)
      return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    if (path == "/" || path == ".") return -1;
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) path.assign(1, '.');
    else path.resize(slash == 0 ? 1 : slash);
  }
  return -1;
}
}  // namespace

bool DriveHasFreeSpace(const std::string& path, std::int64_t bytes) {
  std::int64_t free = Probe() ? Probe()(path) : QueryFreeBytes(path);
  return free >= 0 && free > bytes;
}

void SetFreeSpaceProbeForTesting(std::function<std::int64_t(const std::string&)> probe) {
  Probe() = std::move(probe);
}

}  // namespace store
