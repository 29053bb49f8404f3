/*
 * Keeps one day, or two for the to-do store, in a single file and splits them back into blocks.
 * Writing joins the blocks, checks the space and replaces the file; reading checks both lengths
 * before splitting anything. Both sides must be given the same kind, since it decides whether a
 * second day takes part.
 */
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
    // An empty variable counts as unset. Without a cache variable the folder is .cache under HOME,
    // or under the current folder when HOME is missing too.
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
  // Texts of 10 and 4 bytes give a head of 10 and 4, the second text at offset 18 and a file of 22
  // bytes.
  StoreU32(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<std::uint32_t>(a.size()));
  StoreU32(reinterpret_cast<unsigned char*>(bytes.data()) + 4, static_cast<std::uint32_t>(b.size()));
  bytes += a;
  bytes += b;
  return ReplaceStoreFile(path, bytes) ? kStoreDone : kStoreFileError;
}

int ReadDayClipboardFile(const std::string& path, DayBlocks& first, DayBlocks& second, int kind) {
  StoreIo file = OpenStoreFile(path, kOpenRead);
  const std::int64_t size = file.Size();
  // Both days with their lengths in one read; a file longer than two records is not ours.
  std::string bytes;
  if (!file.IsOpen() || size < 8 || size > 8 + 2 * static_cast<std::int64_t>(kMaxScheduleRecordLength) ||
      !file.ReadTextAt(0, static_cast<std::size_t>(size), bytes))
    return kStoreFileError;
  const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
  // Reading the lengths as signed turns values from 0x80000000 up into negatives, which are
  // refused below; the 64-bit sum cannot overflow.
  std::int64_t a = static_cast<std::int32_t>(LoadU32(head));
  std::int64_t b = static_cast<std::int32_t>(LoadU32(head + 4));
  if (a < 0 || b < 0 || 8 + a + b > size) return kStoreFileError;
  auto split = [&](std::int64_t offset, std::int64_t length, DayBlocks& blocks) {
    if (length <= 0) {
      ClearDayRecord(blocks, kind);
      return kStoreNothing;
    }
    return SplitDayText(std::string_view(bytes).substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)),
                        blocks, kind);
  };
  int r = split(8, a, first);
  // The second result replaces the first, so a first text that failed to split shows only in its
  // cleared blocks.
  if (kind == kToDoKind) r = split(8 + a, b, second);
  return r;
}

}  // namespace store
