#include "store/StoreIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace store {

StoreIo& StoreIo::operator=(StoreIo&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

StoreIo::~StoreIo() { Close(); }

void StoreIo::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::int64_t StoreIo::Size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool StoreIo::ReadAt(std::int64_t offset, void* buffer, std::size_t n) const {
  if (fd_ < 0 || offset < 0) return false;
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(fd_, p + done, n - done, offset + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool StoreIo::ReadTextAt(std::int64_t offset, std::size_t n, std::string& text) const {
  std::int64_t size = Size();
  if (offset < 0 || size < 0 || offset > size || static_cast<std::int64_t>(n) > size - offset) return false;
  text.resize(n);
  return ReadAt(offset, text.data(), n);
}

bool StoreIo::WriteAt(std::int64_t offset, const void* buffer, std::size_t n) {
  if (fd_ < 0 || offset < 0) return false;
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t put = ::pwrite(fd_, p + done, n - done, offset + static_cast<std::int64_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool StoreIo::Append(const void* buffer, std::size_t n, std::int64_t* at) {
  std::int64_t end = Size();
  if (end < 0) return false;
  if (at) *at = end;
  if (WriteAt(end, buffer, n)) return true;
  // Leave no half-written tail behind a failed append.
  (void)Truncate(end);
  return false;
}

bool StoreIo::Truncate(std::int64_t size) { return fd_ >= 0 && ::ftruncate(fd_, size) == 0; }

bool StoreIo::Sync() { return fd_ >= 0 && ::fsync(fd_) == 0; }

StoreIo OpenStoreFile(const std::string& name, int mode) {
  int flags = 0;
  switch (mode) {
    case kOpenRead: flags = O_RDONLY; break;
    case kOpenReadWrite: flags = O_RDWR; break;
    case kOpenCreate: flags = O_RDWR | O_CREAT | O_TRUNC; break;
    default: return StoreIo();
  }
  int fd = ::open(name.c_str(), flags | O_CLOEXEC, 0644);
  return StoreIo(fd);
}

StoreIo OpenOrCreateStoreFile(const std::string& name) {
  return StoreIo(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
}

int StoreFileAction(const std::string& name, int mode) {
  if (mode == kOpenDelete) return ::unlink(name.c_str()) == 0 ? 1 : -1;
  if (mode == kOpenTestExists) return ::access(name.c_str(), R_OK) == 0 ? 1 : -1;
  return -1;
}

bool StoreFileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t StoreFileSize(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace store
