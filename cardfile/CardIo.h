// File access of the card file layer: a file opened for one operation (closed by its
// destructor), positioned reads and writes that report short counts, and a read-ahead reader
// for copying card bodies that lie one after another. Paths go through the system layer, so a
// path as the user typed it reaches the file whatever the case of its letters on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"

namespace card {

class DiskFile {
 public:
  enum class Mode {
    Read,          // existing file, read only
    ReadWrite,     // existing file
    OpenAlways,    // read/write, created when missing, never truncated
    CreateAlways,  // read/write, created or truncated
  };

  DiskFile() = default;
  DiskFile(const std::string& path, Mode mode) { Open(path, mode); }
  DiskFile(DiskFile&&) noexcept = default;
  DiskFile& operator=(DiskFile&&) noexcept = default;

  bool Open(const std::string& path, Mode mode);
  void Close() { file_.Close(); }
  bool IsOpen() const { return file_.IsOpen(); }
  explicit operator bool() const { return IsOpen(); }
  const std::string& Path() const { return file_.Path(); }

  std::uint64_t Size() const;
  // Last modification in nanoseconds since 1970 (0 when closed).
  std::int64_t ModifiedNs() const;
  // Exactly n bytes at offset, or false.
  bool ReadAt(std::uint64_t offset, void* data, std::size_t n) const;
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t n);
  bool Truncate(std::uint64_t size) { return file_.Truncate(static_cast<std::int64_t>(size)); }
  // Forces what was written to the disk.
  bool Sync() { return file_.Sync(); }

 private:
  sys::File file_;
};

// Reads a file mostly front to back, or back to front, through a window of bytes, so that bodies
// stored one after another cost one system read per window instead of one per card.
class ReadAhead {
 public:
  explicit ReadAhead(const DiskFile& file, std::size_t window = 1 << 20);
  bool ReadAt(std::uint64_t offset, void* data, std::size_t n);
  // The file's size when the reader was made.
  std::uint64_t Size() const { return size_; }

 private:
  const DiskFile& file_;
  std::uint64_t size_;
  std::vector<char> buffer_;
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
};

// Bytes written through a buffer to an atomic replacement of a file.
class BufferedOut {
 public:
  explicit BufferedOut(sys::AtomicWriter& out) : out_(out) { buffer_.reserve(kSize); }
  bool Put(const void* data, std::size_t n);
  bool Flush();
  std::uint64_t Position() const { return written_ + buffer_.size(); }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  sys::AtomicWriter& out_;
  std::vector<char> buffer_;
  std::uint64_t written_ = 0;
  bool failed_ = false;
};

bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
bool EnoughDiskSpace(const std::string& folder, std::uint64_t bytes);

}  // namespace card
