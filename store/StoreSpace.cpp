#include "store/StoreSpace.h"

#include <sys/statvfs.h>

#include <algorithm>

namespace store {

namespace {
std::function<std::int64_t(const std::string&)>& Probe() {
  static std::function<std::int64_t(const std::string&)> probe;
  return probe;
}
std::int64_t g_testBlockSize = 0;
constexpr std::int64_t kDefaultBlockSize = 4096;

// Walks up to the nearest folder that exists: a file about to be created has none yet.
bool QueryDrive(std::string path, struct statvfs& st) {
  if (path.empty()) path.assign(1, '.');
  for (int guard = 0; guard < 4096; ++guard) {
    if (::statvfs(path.c_str(), &st) == 0) return true;
    if (path == "/" || path == ".") return false;
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) path.assign(1, '.');
    else path.resize(slash == 0 ? 1 : slash);
  }
  return false;
}

std::int64_t QueryFreeBytes(const std::string& path) {
  struct statvfs st {};
  if (!QueryDrive(path, st)) return -1;
  return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}
}  // namespace

bool DriveHasFreeSpace(const std::string& path, std::int64_t bytes) {
  std::int64_t free = Probe() ? Probe()(path) : QueryFreeBytes(path);
  return free >= 0 && free > bytes;
}

std::int64_t GrowthOnDisk(const FileGrowth& growth, std::int64_t blockSize) {
  if (blockSize <= 0) blockSize = kDefaultBlockSize;
  const std::int64_t size = std::max<std::int64_t>(0, growth.size);
  const std::int64_t added = std::max<std::int64_t>(0, growth.added);
  auto blocks = [&](std::int64_t bytes) { return (bytes + blockSize - 1) / blockSize; };
  // Never less than the bytes themselves: a block's unused tail is not counted on.
  return std::max(added, (blocks(size + added) - blocks(size)) * blockSize);
}

bool DriveHasRoomFor(const std::string& path, std::initializer_list<FileGrowth> growths) {
  return DriveHasRoomFor(path, 0, growths);
}

bool DriveHasRoomFor(const std::string& path, std::int64_t blockSize, std::initializer_list<FileGrowth> growths) {
  if (blockSize <= 0 || g_testBlockSize > 0) blockSize = StoreBlockSize(path);
  std::int64_t need = 0;
  for (const FileGrowth& g : growths) need += GrowthOnDisk(g, blockSize);
  return DriveHasFreeSpace(path, need);
}

std::int64_t StoreBlockSize(const std::string& path) {
  if (g_testBlockSize > 0) return g_testBlockSize;
  struct statvfs st {};
  if (!QueryDrive(path, st)) return kDefaultBlockSize;
  // The larger of the allocation unit and the preferred block: a file grows by at least one.
  const auto size = static_cast<std::int64_t>(std::max(st.f_frsize, st.f_bsize));
  return size > 0 ? size : kDefaultBlockSize;
}

void SetFreeSpaceProbeForTesting(std::function<std::int64_t(const std::string&)> probe) {
  Probe() = std::move(probe);
}

void SetBlockSizeForTesting(std::int64_t blockSize) { g_testBlockSize = blockSize; }

}  // namespace store
