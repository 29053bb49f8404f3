// The free-space test that every store write makes before it changes a file. Files grow by
// whole allocation blocks: an append of a few bytes may take a whole new block, so the test
// counts the blocks each growing file takes, not its bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace store {

// True when the file system holding `path` (or its nearest existing folder) has more free bytes
// than asked; false also when it cannot be queried.
bool DriveHasFreeSpace(const std::string& path, std::int64_t bytes);

// A file about to grow: its current size (0 for a new file) and the bytes added at its end.
struct FileGrowth {
  std::int64_t size = 0;
  std::int64_t added = 0;
};
// The bytes of whole blocks a file takes more when it grows so, and never less than the bytes
// added.
std::int64_t GrowthOnDisk(const FileGrowth& growth, std::int64_t blockSize);
// True when the file system holding `path` has room for all the growths together.
bool DriveHasRoomFor(const std::string& path, std::initializer_list<FileGrowth> growths);
// The same with the file system's block size known (0 asks for it).
bool DriveHasRoomFor(const std::string& path, std::int64_t blockSize, std::initializer_list<FileGrowth> growths);
// The allocation block of the file system holding `path` (4096 when it cannot be queried).
std::int64_t StoreBlockSize(const std::string& path);

// Tests replace the query of free bytes (-1 means "cannot be queried"), and of the block size;
// an empty function (or 0) puts the real one back.
void SetFreeSpaceProbeForTesting(std::function<std::int64_t(const std::string&)> probe);
void SetBlockSizeForTesting(std::int64_t blockSize);

}  // namespace store
