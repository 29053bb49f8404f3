/*
 * Maps a regular file read-only and hands out views into the mapping. The object owns the mapping:
 * a move passes it on and leaves the source closed, and Release unmaps it, so views end with it.
 */
#include "platform/sys/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace sys {

MappedFile::~MappedFile() { Release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      open_(std::exchange(other.open_, false)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    open_ = std::exchange(other.open_, false);
  }
  return *this;
}

void MappedFile::Release() {
  // An empty file has no mapping, so data_ is null and munmap is skipped; open_ alone tells it
  // from a closed object.
  if (data_) ::munmap(const_cast<char*>(data_), size_);
  data_ = nullptr;
  size_ = 0;
  open_ = false;
}

bool MappedFile::Open(const std::string& path) {
  Release();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && st.st_size > 0) {
    // The mapping outlives the descriptor.
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ok = p != MAP_FAILED;
    if (ok) {
      data_ = static_cast<const char*>(p);
      size_ = static_cast<std::size_t>(st.st_size);
    }
  }
  ::close(fd);
  open_ = ok;
  return ok;
}

bool MappedFile::Slice(std::int64_t offset, std::int64_t length, std::string_view& out) const {
  // The offset is checked first so that the subtraction cannot wrap: with size 10 and offset 8,
  // length 2 passes and 3 fails.
  if (!open_ || offset < 0 || length < 0 || static_cast<std::uint64_t>(offset) > size_ ||
      static_cast<std::uint64_t>(length) > size_ - static_cast<std::uint64_t>(offset))
    return false;
  out = std::string_view(data_ + offset, static_cast<std::size_t>(length));
  return true;
}

}  // namespace sys
