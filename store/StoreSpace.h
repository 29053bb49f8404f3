// The free-space test that every store write makes before it changes a file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace store {

// True when the file system holding `path` (or its nearest existing folder) has more free bytes
// than asked; false also when it cannot be queried.
bool DriveHasFreeSpace(const std::string& path, std::int64_t bytes);

// Tests replace the query of free bytes (-1 means "cannot be queried"); an empty function puts
// the real one back.
void SetFreeSpaceProbeForTesting(std::function<std::int64_t(const std::string&)> probe);

}  // namespace store
