#include "store/DayClipboardFile.h"

#include "store/DayIndex.h"
#include "store/StoreKinds.h"
#include "store/StoreReplace.h"
#include "store/StoreSpace.h"

#include <sys/stat.h>

#include <cstdlib>

namespace store {

std::string DayClipboardFilePath() {
  // The user's own folders: never a shared system folder that another user could plant.
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    folder = runtime;
  } else {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    folder = cache && *cache ? std::string(cache) : std::string(home ? home : ".") + "/.cache";
    folder += "/Halvern";
    ::mkdir(folder.c_str(), 0700);
  }
  return folder + "/day-clipboard.dat";
}

int WriteDayClipboardFile(const std::string& path, const DayBlocks& first, const DayBlocks* second, int kind) {
  std::string a = JoinDayText(first, kind);
  std::string b = kind == kToDoKind && second ? JoinDayText(*second, kind) : std::string();
  if (!DriveHasFreeSpace(path, static_cast<std::int64_t>(a.size() + b.size()))) return kStoreNoSpace;
  std::string bytes(8, '\0');
  StoreU32(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::uint32_t>(a.size()));
  StoreU32(reinterpret_cast<unsigned char*>(bytes.data()) + 4, static_cast<std::uint32_t>(b.size()));
  bytes += a;
  bytes += b;
  return ReplaceStoreFile(path, bytes) ? kStoreDone : kStoreFileError;
}

int ReadDayClipboardFile(const std::string& path, DayBlocks& first, DayBlocks& second, int kind) {
  StoreIo file = OpenStoreFile(path, kOpenRead);
  unsigned char head[8];
  if (!file.IsOpen() || !file.ReadAt(0, head, 8)) return kStoreFileError;
  std::int64_t a = static_cast<std::int32_t>(LoadU32(head));
  std::int64_t b = static_cast<std::int32_t>(LoadU32(head + 4));
  std::int64_t size = file.Size();
  if (a < 0 || b < 0 || 8 + a + b > size) return kStoreFileError;
  int r = ReadWholeDayText(file, 8, static_cast<std::int32_t>(a), first, kind);
  if (kind == kToDoKind) r = ReadWholeDayText(file, 8 + a, static_cast<std::int32_t>(b), second, kind);
  return r;
}

}  // namespace store
