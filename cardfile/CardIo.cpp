#include "cardfile/CardIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <utility>

namespace card {

DiskFile::~DiskFile() { Close(); }

DiskFile::DiskFile(DiskFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

DiskFile& DiskFile::operator=(DiskFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

bool DiskFile::Open(const std::string& path, Mode mode) {
  Close();
  if (path.empty()) return false;
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::OpenAlways: flags |= O_RDWR | O_CREAT; break;
    case Mode::CreateAlways: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  do {
    fd_ = ::open(path.c_str(), flags, 0644);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ >= 0) {
    struct stat st{};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) Close();
  }
  return fd_ >= 0;
}

void DiskFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint64_t DiskFile::Size() const {
  struct stat st{};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

bool DiskFile::ReadAt(std::uint64_t offset, void* data, std::size_t n) const {
  auto* p = static_cast<char*>(data);
  while (n > 0) {
    ssize_t got = ::pread(fd_, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool DiskFile::WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
  const auto* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t put = ::pwrite(fd_, p, n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<std::size_t>(put);
    offset += static_cast<std::uint64_t>(put);
  }
  return true;
}

bool DiskFile::Append(const void* data, std::size_t n, std::uint64_t* where) {
  if (fd_ < 0) return false;
  std::uint64_t end = Size();
  if (where) *where = end;
  return WriteAt(end, data, n);
}

bool DiskFile::Truncate(std::uint64_t size) {
  return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool DiskFile::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

ReadAhead::ReadAhead(const DiskFile& file, std::size_t window)
    : file_(file), size_(file.Size()), buffer_(window) {}

bool ReadAhead::ReadAt(std::uint64_t offset, void* data, std::size_t n) {
  if (offset > size_ || n > size_ - offset) return false;
  if (n > buffer_.size() / 2) return file_.ReadAt(offset, data, n);
  if (offset < start_ || offset + n > start_ + filled_) {
    start_ = offset;
    filled_ = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - offset));
    if (!file_.ReadAt(start_, buffer_.data(), filled_)) {
      filled_ = 0;
      return false;
    }
  }
  std::memcpy(data, buffer_.data() + (offset - start_), n);
  return true;
}

ReplacingWriter::ReplacingWriter(const std::string& target) : target_(target) {
  std::string folder = ".";
  std::string name = target;
  if (auto slash = target.rfind('/'); slash != std::string::npos) {
    folder = slash == 0 ? "/" : target.substr(0, slash);
    name = target.substr(slash + 1);
  }
  std::string pattern = folder + "/." + name + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return;
  ::close(fd);
  temp_ = buf.data();
  if (!file_.Open(temp_, DiskFile::Mode::ReadWrite)) {
    ::unlink(temp_.c_str());
    temp_.clear();
    return;
  }
  // Keep the permissions of the file being replaced.
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) ::fchmod(file_.Descriptor(), st.st_mode & 07777);
}

ReplacingWriter::~ReplacingWriter() {
  file_.Close();
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool ReplacingWriter::Commit() {
  if (!file_.IsOpen() || committed_) return false;
  if (!file_.Sync()) return false;
  file_.Close();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  // Make the rename itself durable.
  std::string folder = ".";
  if (auto slash = target_.rfind('/'); slash != std::string::npos) folder = slash == 0 ? "/" : target_.substr(0, slash);
  int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RemoveFile(const std::string& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

std::uint64_t FreeBytesOf(const std::string& folder) {
  struct statvfs vfs{};
  if (::statvfs(folder.empty() ? "." : folder.c_str(), &vfs) != 0) return 0;
  return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace card
