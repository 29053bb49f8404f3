/*
 * Lists a folder's wave files in a fixed order and packs the names into equal-sized records for
 * the list file. SeedSoundFolder uses the same listing before and after its copy, so a sound
 * counts as present only if the list would offer it.
 */
#include "panes/AlarmSoundList.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Paths.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace panes {

std::vector<std::string> ListAlarmSounds(const std::string& folder) {
  std::vector<std::string> names;
  for (const sys::FolderEntry& e : sys::ListFolder(folder, "*.wav")) {
    // The longest name kept is 319 bytes, which leaves room for a closing zero in its record.
    if (e.isFolder || e.name.size() >= kAlarmSoundRecordBytes) continue;
    names.push_back(e.name);
  }
  std::sort(names.begin(), names.end());
  // Cut after sorting, so the names that stay do not depend on the order in which the folder
  // returns them.
  if (names.size() > kMaxAlarmSounds) names.resize(kMaxAlarmSounds);
  return names;
}

std::string AlarmSoundListBytes(const std::vector<std::string>& names) {
  const std::size_t n = std::min<std::size_t>(names.size(), kMaxAlarmSounds);
  // Record 0 is the header, so name k starts at 320 * (k + 1): three names make 1280 bytes, the
  // last one from 960. The zero fill ends each name.
  std::string out(kAlarmSoundRecordBytes * (n + 1), '\0');
  std::memcpy(out.data(), kAlarmSoundListTag, sizeof kAlarmSoundListTag);
  sys::StoreU32(reinterpret_cast<unsigned char*>(out.data()) + 16, static_cast<std::uint32_t>(n));
  for (std::size_t k = 0; k < n; ++k) {
    const std::string& name = names[k];
    std::memcpy(out.data() + kAlarmSoundRecordBytes * (k + 1), name.data(),
                std::min<std::size_t>(name.size(), kAlarmSoundRecordBytes - 1));
  }
  return out;
}

bool WriteAlarmSoundListFile(const std::string& basePath, const std::vector<std::string>& names) {
  std::string path;
  if (basePath.empty() || !store::StoreFileNames(&path, nullptr, basePath, store::kAlarmSoundsKind)) return false;
  return sys::ReplaceFileAtomically(path, AlarmSoundListBytes(names));
}

bool SeedSoundFolder(const std::string& folder, const std::string& chimePath) {
  if (!ListAlarmSounds(folder).empty()) return true;
  if (chimePath.empty() || !sys::FileExists(chimePath) || !sys::CreateFolderTree(folder)) return false;
  const std::string target = sys::JoinPath(folder, sys::FileNamePart(chimePath));
  return sys::CopyFilePath(chimePath, target, false) && !ListAlarmSounds(folder).empty();
}

}  // namespace panes
