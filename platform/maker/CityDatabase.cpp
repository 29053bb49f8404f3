/*
 * Loads the city file into memory as bare 196-byte records, leaving out each record's tree links,
 * and seeds the data folder with the installed copy. The two steps share nothing but the file on
 * disk.
 */
#include "platform/maker/CityDatabase.h"

#include <cstring>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"

namespace zn {

bool ReadCityFile(const std::string& path, std::vector<CityRecord>& records) {
  records.clear();
  std::string bytes;
  // Numbers are 16-bit: no sound city file comes near this size.
  constexpr std::size_t kLargest = kRecordFileHeader + 32767 * kRecordFileRecord;
  if (!sys::ReadWholeFile(path, bytes, kLargest) || bytes.size() < kRecordFileHeader) return false;
  // A 408-byte file gives (408 - 4) / 202 = 2 records; a partial record at the end is dropped.
  const std::size_t count = (bytes.size() - kRecordFileHeader) / kRecordFileRecord;  // whole records only
  records.resize(count);
  for (std::size_t n = 0; n < count; ++n) {
    std::memcpy(records[n].data(), bytes.data() + kRecordFileHeader + n * kRecordFileRecord + kRecordFileLinks,
                kCityRecordSize);
  }
  return true;
}

bool InstallCityFile(const std::string& dataFolder) {
  const std::string target = sys::JoinPath(dataFolder, kCityFileName);
  // An existing file is kept as it is and never overwritten by the installed one.
  if (sys::FileExists(sys::ResolvePath(target))) return true;
  std::string bytes;
  if (!sys::ReadWholeFile(sys::JoinPath(sys::InstallFolder(), kCityFileName), bytes, 1u << 23)) return false;
  return sys::CreateFolderTree(dataFolder) && sys::ReplaceFileAtomically(target, bytes);
}

}  // namespace zn
