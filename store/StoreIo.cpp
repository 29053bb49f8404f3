/*
 * Reads and writes store files at explicit offsets and answers whether a file is there. Size()
 * asks the system once and then serves a cached value, which successful writes move forward and
 * which Close, Truncate and a failed write throw away. ReadTextAt checks its range against that
 * value and Append takes its position from it. Writes and truncations also raise a process-wide
 * counter, from which read sessions learn that their index may be out of date.
 */
#include "store/StoreIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace store {

namespace {
std::function<int(std::size_t)>& WriteFailure() {
  static std::function<int(std::size_t)> hook;
  return hook;
}
std::atomic<std::uint64_t> g_writes{0};

std::function<int(const std::string&)>& StatFailure() {
  static std::function<int(const std::string&)> hook;
  return hook;
}
}  // namespace

void SetStoreWriteFailureForTesting(std::function<int(std::size_t)> failWith) { WriteFailure() = std::move(failWith); }
void SetStoreStatFailureForTesting(std::function<int(const std::string&)> failWith) {
  StatFailure() = std::move(failWith);
}

// Relaxed order is enough: the counter is atomic by itself and no other data is published through
// it.
std::uint64_t StoreWriteCount() { return g_writes.load(std::memory_order_relaxed); }
void NoteStoreFileWrite() { g_writes.fetch_add(1, std::memory_order_relaxed); }

void StoreIo::Close() {
  (void)file_.Close();
  size_ = -1;
}

std::int64_t StoreIo::Size() const {
  if (!file_.IsOpen()) return -1;
  if (size_ < 0) size_ = file_.Size();
  return size_;
}

bool StoreIo::ReadAt(std::int64_t offset, void* buffer, std::size_t n) const {
  if (!file_.IsOpen() || offset < 0) return false;
  // One positioned read: day lookups make several small reads and each costs a system call.
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = ::pread(file_.Descriptor(), p + done, n - done, offset + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended early. The buffer may already be partly filled, so its content
    // counts only when the result is true.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool StoreIo::ReadTextAt(std::int64_t offset, std::size_t n, std::string& text) const {
  std::int64_t size = Size();
  // Compares n with what is left, so no sum of offset and n can overflow. With size 100 and offset
  // 90, n = 10 passes and n = 11 is refused before text is resized.
  if (offset < 0 || size < 0 || offset > size || static_cast<std::int64_t>(n) > size - offset) return false;
  text.resize(n);
  return ReadAt(offset, text.data(), n);
}

bool StoreIo::WriteAt(std::int64_t offset, const void* buffer, std::size_t n) {
  if (!file_.IsOpen() || offset < 0) return false;
  NoteStoreFileWrite();
  writeErrno_ = 0;
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t wrote = -1;
    // An injected errno leaves wrote at -1, so it takes the same path below as a real failure.
    if (int injected = WriteFailure() ? WriteFailure()(n) : 0) errno = injected;
    else wrote = ::pwrite(file_.Descriptor(), p + done, n - done, offset + static_cast<std::int64_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A pwrite that returns 0 sets no errno, so it is recorded as a full disk and NoSpaceLeft()
      // reports it.
      writeErrno_ = wrote < 0 ? errno : ENOSPC;
      // A short write leaves an unknown size behind: ask the system next time.
      size_ = -1;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // Only a known size is moved, and only upwards: with size 100, 20 bytes at 90 make it 110, while
  // 20 bytes at 50 leave it at 100.
  if (size_ >= 0 && offset + static_cast<std::int64_t>(n) > size_) size_ = offset + static_cast<std::int64_t>(n);
  return true;
}

bool StoreIo::NoSpaceLeft() const { return writeErrno_ == ENOSPC || writeErrno_ == EDQUOT; }

bool StoreIo::Append(const void* buffer, std::size_t n, std::int64_t* at) {
  std::int64_t end = Size();
  if (end < 0) return false;
  // Set before the write, so it holds the old end even when the append fails.
  if (at) *at = end;
  if (WriteAt(end, buffer, n)) return true;
  // Leave no half-written tail behind a failed append.
  (void)Truncate(end);
  return false;
}

bool StoreIo::Truncate(std::int64_t size) {
  // Forgotten before the attempt, so the next Size() asks the system whether the truncation worked
  // or not.
  size_ = -1;
  NoteStoreFileWrite();
  return file_.IsOpen() && file_.Truncate(size);
}

bool StoreIo::Sync() { return file_.IsOpen() && file_.Sync(); }

namespace {
StoreIo OpenWith(const std::string& name, sys::OpenMode mode) {
  sys::File file;
  if (!file.Open(name, mode)) return StoreIo();
  return StoreIo(std::move(file));
}
}  // namespace

StoreIo OpenStoreFile(const std::string& name, int mode) {
  switch (mode) {
    case kOpenRead: return OpenWith(name, sys::OpenMode::Read);
    case kOpenReadWrite: return OpenWith(name, sys::OpenMode::ReadWrite);
    case kOpenCreate: return OpenWith(name, sys::OpenMode::CreateTruncate);
    default: return StoreIo();
  }
}

StoreIo OpenOrCreateStoreFile(const std::string& name) {
  StoreIo io = OpenWith(name, sys::OpenMode::ReadWrite);
  if (io.IsOpen()) return io;
  sys::File created;
  // When creating fails, a plain open is tried once more; it finds a file that another process
  // made since the first attempt.
  if (!created.Open(name, sys::OpenMode::CreateNew)) return OpenWith(name, sys::OpenMode::ReadWrite);
  return StoreIo(std::move(created));
}

int StoreFileAction(const std::string& name, int mode) {
  if (mode == kOpenDelete) return ::unlink(name.c_str()) == 0 ? 1 : -1;
  if (mode == kOpenTestExists) return ::access(name.c_str(), R_OK) == 0 ? 1 : -1;
  return -1;
}

// Unknown also gives false here. Callers that must not take a failed look for absence use
// StoreFileState.
bool StoreFileExists(const std::string& name) { return StoreFileState(name) == FileState::Present; }

int StatStoreFile(const std::string& name, struct stat& st) {
  if (int failed = StatFailure() ? StatFailure()(name) : 0) return failed;
  return ::stat(name.c_str(), &st) == 0 ? 0 : errno;
}

FileState StoreFileState(const std::string& name) {
  struct stat st {};
  const int failed = StatStoreFile(name, st);
  if (failed == ENOENT) return FileState::Absent;
  if (failed) return FileState::Unknown;
  // A folder or other non-regular file under this name counts as absent.
  return S_ISREG(st.st_mode) ? FileState::Present : FileState::Absent;
}

std::int64_t StoreFileSize(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return -1;
  return st.st_size;
}

}  // namespace store
