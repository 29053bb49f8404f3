/*
 * Opens, reads and writes files by offset, looping over partial transfers until the full count is
 * moved or the call fails. ReadAhead places a window over a DiskFile so that small neighbouring
 * reads share one system read, and BufferedOut gathers small writes before passing them to an
 * atomic writer. Bytes still held in BufferedOut reach that writer only through Flush, so a caller
 * ends with Flush and checks its result.
 */
#include "cardfile/CardIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sys/AtomicFile.h"

namespace card {

bool DiskFile::Open(const std::string& path, Mode mode) {
  // Closing first means a failed open, even with an empty path, leaves the object closed rather
  // than on its former file.
  file_.Close();
  if (path.empty()) return false;
  switch (mode) {
    case Mode::Read: return file_.Open(path, sys::OpenMode::Read);
    case Mode::ReadWrite: return file_.Open(path, sys::OpenMode::ReadWrite);
    case Mode::CreateAlways: return file_.Open(path, sys::OpenMode::CreateTruncate);
    case Mode::OpenAlways:
      // The last attempt covers a file that someone else creates between the first two.
      return file_.Open(path, sys::OpenMode::ReadWrite) || file_.Open(path, sys::OpenMode::CreateNew) ||
             file_.Open(path, sys::OpenMode::ReadWrite);
  }
  return false;
}

std::uint64_t DiskFile::Size() const {
  std::int64_t size = file_.IsOpen() ? file_.Size() : -1;
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

std::int64_t DiskFile::ModifiedNs() const {
  struct stat st{};
  if (!file_.IsOpen() || ::fstat(file_.Descriptor(), &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool DiskFile::ReadAt(std::uint64_t offset, void* data, std::size_t n) const {
  if (!file_.IsOpen()) return false;
  auto* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t got = ::pread(file_.Descriptor(), p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the end of the file, so a short read fails although the front of data may already
    // be filled.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool DiskFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
  if (!file_.IsOpen()) return false;
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = ::pwrite(file_.Descriptor(), p, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
    offset += static_cast<std::uint64_t>(put);
  }
  return true;
}

ReadAhead::ReadAhead(const DiskFile& file, std::size_t window)
    : file_(file), size_(file.Size()), buffer_(window) {}

bool ReadAhead::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
  // Subtracting from size_ keeps a huge offset from wrapping past the check, as offset + n could.
  if (offset > size_ || n > size_ - offset) return false;
  if (n > buffer_.size() / 2) return file_.ReadAt(offset, data, n);
  // With a 1000-byte window at 5000, a request for 100 bytes at 4900 moves start_ to 4000, and the
  // requests before it are then served from memory.
  if (offset < start_ || offset + n > start_ + filled_) {
    // Going back, the window ends where the bytes asked for end, so that a walk backwards also
    // reads each window once.
    if (offset >= start_) start_ = offset;
    else start_ = offset + n > buffer_.size() ? offset + n - buffer_.size() : 0;
    filled_ = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - start_));
    if (!file_.ReadAt(start_, buffer_.data(), filled_)) {
      filled_ = 0;
      return false;
    }
  }
  std::memcpy(data, buffer_.data() + (offset - start_), n);
  return true;
}

bool BufferedOut::Put(const void* data, std::size_t n) {
  if (failed_) return false;
  if (buffer_.size() + n > kSize && !Flush()) return false;
  // The buffer was flushed just above, so an oversized block can go straight out and still follow
  // the earlier bytes.
  if (n > kSize) {
    written_ += n;
    return (failed_ = !out_.Write(data, n)) == false;
  }
  const char* p = static_cast<const char*>(data);
  buffer_.insert(buffer_.end(), p, p + n);
  return true;
}

bool BufferedOut::Flush() {
  if (failed_) return false;
  if (!buffer_.empty() && !out_.Write(buffer_.data(), buffer_.size())) failed_ = true;
  written_ += buffer_.size();
  buffer_.clear();
  return !failed_;
}

bool FileExists(const std::string& path) { return sys::FileExists(path); }

bool RemoveFile(const std::string& path) { return !path.empty() && sys::DeleteFilePath(path); }

bool EnoughDiskSpace(const std::string& folder, std::uint64_t bytes) {
  auto free = sys::FreeDiskSpace(folder.empty() ? "." : folder);
  // An unknown amount of free space counts as too little, and exactly the requested amount is
  // refused too.
  return free && *free > bytes;
}

}  // namespace card
