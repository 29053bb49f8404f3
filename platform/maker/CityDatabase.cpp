#include "platform/maker/CityDatabase.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zn {

// TODO(time): read through sys::ReadWholeFile and install through the atomic-replace helper
// (platform/sys/File.h, AtomicFile.h) and sys::InstallFolder() once the system layer lands.
namespace {

std::string InstallFolderPath() {
  if (const char* dir = std::getenv("HALVERN_INSTALL_DIR"); dir && *dir) return dir;
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

bool ReadCityFile(const std::string& path, std::vector<CityRecord>& records) {
  records.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < kRecordFileHeader) return false;
  // Only whole records count; numbers are 16-bit.
  std::size_t count = (bytes.size() - kRecordFileHeader) / kRecordFileRecord;
  if (count > 32767) count = 32767;
  records.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    std::memcpy(records[n].data(), bytes.data() + kRecordFileHeader + n * kRecordFileRecord + kRecordFileLinks,
                kCityRecordSize);
  }
  return true;
}

bool InstallCityFile(const std::string& dataFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = fs::path(dataFolder) / kCityFileName;
  if (fs::exists(target, ec)) return true;
  const std::string install = InstallFolderPath();
  if (install.empty()) return false;
  const fs::path source = fs::path(install) / kCityFileName;
  if (!fs::exists(source, ec)) return false;
  fs::create_directories(dataFolder, ec);
  const fs::path temp = fs::path(dataFolder) / (std::string(kCityFileName) + ".tmp");
  fs::copy_file(source, temp, fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace zn
