// Bounded file access for the store: one owned descriptor, reads and writes at explicit offsets,
// every read checked against the file's size so a damaged length never reads past the end.
#pragma once

#include "platform/sys/File.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace store {

// Modes of OpenStoreFile.
inline constexpr int kOpenRead = 0;          // an existing file, for reading
inline constexpr int kOpenReadWrite = 2;     // an existing file, for reading and writing
inline constexpr int kOpenCreate = 4098;     // create or empty, for reading and writing
inline constexpr int kOpenDelete = 512;      // delete the file (StoreFileAction)
inline constexpr int kOpenTestExists = 0x4000;  // the file exists and can be read (StoreFileAction)

class StoreIo {
 public:
  StoreIo() = default;
  explicit StoreIo(sys::File file) : file_(std::move(file)) {}

  bool IsOpen() const { return file_.IsOpen(); }
  int Descriptor() const { return file_.Descriptor(); }
  void Close();
  // The file's size in bytes, -1 when it cannot be had.
  std::int64_t Size() const;
  // Reads exactly n bytes at offset; false when they are not all there.
  bool ReadAt(std::int64_t offset, void* buffer, std::size_t n) const;
  // Reads n bytes at offset into text (resized); false when the range lies outside the file.
  bool ReadTextAt(std::int64_t offset, std::size_t n, std::string& text) const;
  // Writes all n bytes at offset.
  bool WriteAt(std::int64_t offset, const void* buffer, std::size_t n);
  // Writes at the current end; `at` receives where the bytes begin.
  bool Append(const void* buffer, std::size_t n, std::int64_t* at);
  // Cuts or extends the file to `size` bytes.
  bool Truncate(std::int64_t size);
  // Flushes the file's data to the disk.
  bool Sync();
  // True when the last failed write failed for want of disk space (or quota).
  bool NoSpaceLeft() const;

 private:
  // Reads move the file position, which no caller relies on: every access names its offset.
  mutable sys::File file_;
  // The size as last seen; every change made through this object keeps it current, so the
  // bounds checks of a lookup cost no system call each.
  mutable std::int64_t size_ = -1;
  int writeErrno_ = 0;
};

// Opens a store file in mode 0, 2 or 4098; a closed StoreIo when that fails or the mode is
// another one.
StoreIo OpenStoreFile(const std::string& name, int mode);
// Mode 512 deletes the file, mode 0x4000 tests that it exists and can be read: 1 or -1.
// Any other mode gives -1.
// Opens a file for reading and writing, creating it empty when it does not exist.
StoreIo OpenOrCreateStoreFile(const std::string& name);
int StoreFileAction(const std::string& name, int mode);
bool StoreFileExists(const std::string& name);
// Whether a file is there: only "no such file" (or a missing folder) means absent; any other
// failure to look (no permission on the folder, an I/O error) is Unknown and must not be taken
// for either.
enum class FileState { Absent, Present, Unknown };
FileState StoreFileState(const std::string& name);
// stat() of a store file: 0, or the errno it failed with.
int StatStoreFile(const std::string& name, struct stat& st);

// Writes and truncations through any StoreIo of this process so far: readers that keep a
// store's index across calls see from it that a file may have changed under them.
std::uint64_t StoreWriteCount();
// Counts a store file written by other means (a file replaced whole).
void NoteStoreFileWrite();

// Tests make writes fail: the function gets the byte count of each write and answers 0 to let
// it happen or the errno to fail it with (ENOSPC for a full disk). Tests make a look at a file
// fail the same way (an errno, or 0 for the real answer). Empty functions switch them off.
void SetStoreWriteFailureForTesting(std::function<int(std::size_t bytes)> failWith);
void SetStoreStatFailureForTesting(std::function<int(const std::string& name)> failWith);
// The size of a file, -1 when it does not exist.
std::int64_t StoreFileSize(const std::string& name);

}  // namespace store
