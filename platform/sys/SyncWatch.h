// Tests watch the data forced to the disk: each successful File::Sync reports the file's path
// and its size at that moment, so that a test can tell what a power cut would have left.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sys {

using SyncWatcher = std::function<void(const std::string& path, std::int64_t size)>;
// Replaces the watcher; an empty one stops the reports.
void SetSyncWatcherForTest(SyncWatcher watcher);

}  // namespace sys
