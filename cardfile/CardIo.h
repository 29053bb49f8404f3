// File access of the card file layer: a file opened for one operation (closed by its
// destructor), positioned reads and writes that report short counts, and a read-ahead reader
// for copying card bodies that lie one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
  ~DiskFile();
  DiskFile(DiskFile&& other) noexcept;
  DiskFile& operator=(DiskFile&& other) noexcept;
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  bool Open(const std::string& path, Mode mode);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  explicit operator bool() const { return IsOpen(); }

  std::uint64_t Size() const;
  // Exactly n bytes at offset, or false.
  bool ReadAt(std::uint64_t offset, void* data, std::size_t n) const;
  bool WriteAt(std::uint64_t offset, const void* data, std::size_t n);
  // Appends at the end; `where` receives the offset of the first byte written.
  bool Append(const void* data, std::size_t n, std::uint64_t* where = nullptr);
  bool Truncate(std::uint64_t size);
  bool Sync();
  int Descriptor() const { return fd_; }

 private:
  int fd_ = -1;
};

// Reads a file mostly front to back through a window of bytes, so that bodies stored one
// after another cost one system read per window instead of one per card.
class ReadAhead {
 public:
  explicit ReadAhead(const DiskFile& file, std::size_t window = 1 << 20);
  bool ReadAt(std::uint64_t offset, void* data, std::size_t n);

 private:
  const DiskFile& file_;
  std::uint64_t size_;
  std::vector<char> buffer_;
  std::uint64_t start_ = 0;
  std::size_t filled_ = 0;
};

// A whole-file rewrite: the new contents go to a temporary file in the target's folder and
// replace the target only on Commit (flushed to disk first). Until then the target is
// untouched; an uncommitted writer removes its temporary file.
class ReplacingWriter {
 public:
  explicit ReplacingWriter(const std::string& target);
  ~ReplacingWriter();
  ReplacingWriter(const ReplacingWriter&) = delete;
  ReplacingWriter& operator=(const ReplacingWriter&) = delete;

  bool IsOpen() const { return file_.IsOpen(); }
  DiskFile& File() { return file_; }
  const std::string& TempPath() const { return temp_; }
  bool Commit();

 private:
  std::string target_;
  std::string temp_;
  DiskFile file_;
  bool committed_ = false;
};

bool FileExists(const std::string& path);
bool RemoveFile(const std::string& path);
// Free bytes of the file system that holds the folder; 0 when it cannot be asked.
std::uint64_t FreeBytesOf(const std::string& folder);

}  // namespace card
