// Whole-file rewrites of store files: the new content goes to a file beside the old one, is
// flushed, and takes the old name in one atomic step, so a failure or a crash at any point
// leaves either the old file or the new one, never a mix.
#pragma once

#include <string>
#include <string_view>

namespace store {

bool ReplaceStoreFile(const std::string& path, std::string_view bytes);
// The same with the store's result: 1, -99 when the disk (or quota) is full, -2 otherwise.
int ReplaceStoreFileWithResult(const std::string& path, std::string_view bytes);

}  // namespace store
