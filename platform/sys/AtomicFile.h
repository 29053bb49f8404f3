// Whole-file replacement that never leaves a half-written file: the new content goes to a
// temporary file in the same folder, is flushed and synced, and is renamed over the old file;
// the folder is synced after. A failure at any step leaves the old file exactly as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/sys/File.h"

namespace sys {

// Replaces (or creates) the file with `bytes`. An existing file keeps its permission bits; a
// symbolic link keeps pointing where it did and its target is replaced.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

class AtomicWriter {
 public:
  AtomicWriter() = default;
  explicit AtomicWriter(const std::string& path) { Open(path); }
  // Removes the temporary file unless Commit succeeded.
  ~AtomicWriter();
  AtomicWriter(const AtomicWriter&) = delete;
  AtomicWriter& operator=(const AtomicWriter&) = delete;

  // Starts a replacement of `path` (the file need not exist; its folder must).
  bool Open(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }
  // Appends; once a write fails every later call fails and Commit refuses.
  bool Write(const void* data, std::size_t bytes);
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
  // flush, fsync, rename over the target, fsync the folder. False leaves the old file as it was.
  // With `replaceExisting` false an existing target is never replaced (Exists error), checked
  // by the rename itself.
  bool Commit(bool replaceExisting = true);
  // Drops the new content.
  void Abandon();

  FileError Error() const { return error_; }
  int Errno() const { return errno_; }
  const std::string& TargetPath() const { return target_; }
  const std::string& TempPath() const { return temp_; }

 private:
  bool Fail(FileError error, int err);
  File file_;
  std::string target_;
  std::string temp_;
  bool failed_ = false;
  FileError error_ = FileError::None;
  int errno_ = 0;
};

// Removes the hidden temporary files that replacements of `path` left behind when they were cut
// short (".<name>.XXXXXX" beside the file), unless a live process of ours may still be writing
// them: this process's own replacements in progress are kept, and nothing is removed while
// another copy of the program holds the instance lock. Returns the number removed.
int RemoveStaleTemporaries(const std::string& path);
// The same, the first time this process names the path: for files that are opened again at every
// change, whose stale temporaries can only come from a run before this one.
int RemoveStaleTemporariesOnce(const std::string& path);

// Test hook: the steps at which an injected failure can happen.
enum class AtomicStep { None, Write, Sync, Rename };
// Makes the `nth` (1-based) occurrence of `step`, counted from this call, fail as a full disk
// would (ENOSPC; EIO for Rename); AtomicStep::None switches it off. For tests only.
void InjectAtomicFailureForTest(AtomicStep step, int nth = 1);

}  // namespace sys
