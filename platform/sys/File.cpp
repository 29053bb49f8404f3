/*
 * Implements file and folder access on POSIX calls, with results reported in the style of the
 * Win32 API. Path arguments go through ResolvePath before they reach the system, and a File object
 * owns one descriptor from Open to Close. Failures are translated from errno into the thread's
 * last error, and File also keeps its own error and errno for later inspection. Copies are written
 * through an AtomicWriter, and moves across devices and failed hard links fall back on that same
 * copy routine. The two Win32-style functions at the end reuse these helpers and add the buffer
 * and return-value rules of that API.
 */
#include "platform/sys/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/SyncWatch.h"

namespace sys {
namespace {

// Lets functions without a File object report an error and return in one expression, as in `return
// call() == 0 || FailErrno(errno)`.
bool FailErrno(int err) {
  errno = err;
  SetLastErrorFromErrno(err);
  return false;
}

// Read-only here describes the mode bits, not what this process may do: 0444 is read-only, while
// 0644 is not, even for a user who is not the owner.
FolderEntry EntryFromStat(const std::string& name, const struct stat& st) {
  FolderEntry e;
  e.name = name;
  e.isFolder = S_ISDIR(st.st_mode);
  e.readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  e.size = static_cast<std::uint64_t>(st.st_size);
  e.modified = static_cast<std::int64_t>(st.st_mtime);
  return e;
}

}  // namespace

// Codes without a case of their own become IoError; EBADF, which File reports when it is not open,
// is one of them.
FileError FileErrorFromErrno(int err) {
  switch (err) {
    case 0: return FileError::None;
    case ENOENT:
    case ENOTDIR: return FileError::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return FileError::AccessDenied;
    case EEXIST: return FileError::Exists;
    case ENOSPC:
    case EDQUOT: return FileError::NoSpace;
    case EFBIG: return FileError::TooLarge;
    case EINVAL:
    case ENAMETOOLONG: return FileError::InvalidArgument;
    default: return FileError::IoError;
  }
}

File::~File() { Close(); }

// The source's descriptor is set to -1 so that its destructor does not close the file this object
// now owns.
File::File(File&& other) noexcept
    : fd_(other.fd_), error_(other.error_), errno_(other.errno_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

// The self-assignment test matters because Close would otherwise close the very descriptor about
// to be taken over. An error from that Close is overwritten by the state copied from the other
// object.
File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    error_ = other.error_;
    errno_ = other.errno_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

// Sets errno last, so the caller finds this code there whatever the last-error translation did to
// it. Functions that return a number use it as `return Fail(e), -1`.
bool File::Fail(int err) {
  errno_ = err;
  error_ = FileErrorFromErrno(err);
  SetLastErrorFromErrno(err);
  errno = err;
  return false;
}

// An already open file is closed first, even if the new open then fails. The resolved path is
// stored before the attempt, so it is also known after a failure, while the descriptor stays -1.
bool File::Open(const std::string& path, OpenMode mode) {
  Close();
  error_ = FileError::None;
  errno_ = 0;
  if (path.empty()) return Fail(ENOENT);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case OpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case OpenMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  path_ = ResolvePath(path);
  int fd;
  do fd = ::open(path_.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return Fail(errno);
  struct stat st;
  // Opening a folder with O_RDONLY succeeds on POSIX systems, so folders have to be turned away
  // here; otherwise the first read would be what fails.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(EISDIR);
  }
  fd_ = fd;
  return true;
}

// Repeats short reads until the buffer is full or the file ends, so a smaller count normally means
// end of file. If an error strikes after some bytes arrived, their count is returned and the error
// is recorded; -1 means nothing was read.
std::int64_t File::Read(void* buffer, std::size_t bytes) {
  if (fd_ < 0) return Fail(EBADF), -1;
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::read(fd_, p + done, std::min<std::size_t>(bytes - done, SSIZE_MAX));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return done > 0 ? static_cast<std::int64_t>(done) : -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool File::ReadExact(void* buffer, std::size_t bytes) {
  std::int64_t n = Read(buffer, bytes);
  if (n == static_cast<std::int64_t>(bytes)) return true;
  // A count of -1 already has its error recorded by Read. A short count gets ShortRead with errno
  // 0, since the system reported no failure for reaching the end.
  if (n >= 0) {
    error_ = FileError::ShortRead;
    errno_ = 0;
    SetLastError(ERROR_HANDLE_EOF);
  }
  return false;
}

// Mirrors Read: partial writes are continued, and a count below `bytes` tells the caller that the
// rest was not written.
std::int64_t File::Write(const void* buffer, std::size_t bytes) {
  if (fd_ < 0) return Fail(EBADF), -1;
  auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < bytes) {
    ssize_t n = ::write(fd_, p + done, std::min<std::size_t>(bytes - done, SSIZE_MAX));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return done > 0 ? static_cast<std::int64_t>(done) : -1;
    }
    // A write that accepts nothing without an error would loop forever, so it ends the call as
    // ShortWrite.
    if (n == 0) {
      error_ = FileError::ShortWrite;
      errno_ = 0;
      SetLastError(ERROR_WRITE_FAULT);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

// Returns the new position from the start of the file, whichever origin was used. A position past
// the end is allowed and does not change the size by itself.
std::int64_t File::Seek(std::int64_t offset, From from) {
  if (fd_ < 0) return Fail(EBADF), -1;
  int whence = from == From::Begin ? SEEK_SET : from == From::Current ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
  if (r < 0) return Fail(errno), -1;
  return r;
}

std::int64_t File::Tell() const {
  if (fd_ < 0) return -1;
  return ::lseek(fd_, 0, SEEK_CUR);
}

// Like Tell, this is const and records no error on failure, so a caller has to supply its own
// code, as ReadWholeFile does with EIO.
std::int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

// Growing the file fills the new part with zero bytes. The read/write position is not moved, so
// after shrinking it can lie past the end.
bool File::Truncate(std::int64_t size) {
  if (fd_ < 0) return Fail(EBADF);
  if (size < 0) return Fail(EINVAL);
  int r;
  do r = ::ftruncate(fd_, static_cast<off_t>(size));
  while (r < 0 && errno == EINTR);
  return r == 0 || Fail(errno);
}

// Write hands its bytes straight to the system and keeps no buffer here, so there is nothing to
// push out; only an unopened file fails. Reaching the disk is the job of Sync.
bool File::Flush() { return fd_ >= 0 || Fail(EBADF); }

namespace {
// A function-local static is constructed on first use, so it is ready even when another file's
// static initialiser calls in early.
SyncWatcher& Watcher() {
  static SyncWatcher watcher;
  return watcher;
}
}  // namespace

void SetSyncWatcherForTest(SyncWatcher watcher) { Watcher() = std::move(watcher); }

bool File::Sync() {
  if (fd_ < 0) return Fail(EBADF);
  if (::fsync(fd_) != 0) return Fail(errno);
  // The watcher hears of a sync only after fsync has succeeded, with the resolved path and the
  // size at that moment.
  if (Watcher()) Watcher()(path_, Size());
  return true;
}

bool File::Close() {
  if (fd_ < 0) return true;
  int fd = fd_;
  // Cleared before the close, so a second Close or the destructor does nothing. Closing the same
  // number twice could hit a descriptor that another thread has just been given.
  fd_ = -1;
  // close() is not retried on EINTR: the descriptor is gone either way on Linux.
  if (::close(fd) != 0 && errno != EINTR) return Fail(errno);
  return true;
}

// `out` is assigned only at the very end, so it keeps its old content on every failure. The limit
// is tested against the reported size before any memory is reserved for it, and again while
// reading on.
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes) {
  File f;
  if (!f.Open(path, OpenMode::Read)) return false;
  std::int64_t size = f.Size();
  if (size < 0) return FailErrno(EIO);
  if (static_cast<std::uint64_t>(size) > maxBytes) return FailErrno(EFBIG);
  std::string data;
  data.resize(static_cast<std::size_t>(size));
  std::int64_t n = f.Read(data.data(), data.size());
  if (n < 0) return false;
  data.resize(static_cast<std::size_t>(n));
  // A file that grew since its size was taken (a log being appended): read the rest, bounded.
  char chunk[65536];
  // An unchanged file leaves this loop at its first read, which returns 0. With a limit of 100 and
  // a size of 90, 11 bytes appended meanwhile give 101 and fail with EFBIG. Files that report size
  // 0 but have content are read entirely here.
  for (;;) {
    std::int64_t more = f.Read(chunk, sizeof chunk);
    if (more < 0) return false;
    if (more == 0) break;
    if (data.size() + static_cast<std::size_t>(more) > maxBytes) return FailErrno(EFBIG);
    data.append(chunk, static_cast<std::size_t>(more));
  }
  out = std::move(data);
  return true;
}

// Follows symbolic links and accepts whatever is not a folder, so a device or pipe counts as well,
// while a dangling link does not.
bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(ResolvePath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Uses lstat, so a dangling link counts as present: its name is taken even though FileExists and
// FolderExists both deny it.
bool PathExists(const std::string& path) {
  struct stat st;
  return !path.empty() && ::lstat(ResolvePath(path).c_str(), &st) == 0;
}

bool DeleteFilePath(const std::string& path) {
  if (path.empty()) return FailErrno(ENOENT);
  return ::unlink(ResolvePath(path).c_str()) == 0 || FailErrno(errno);
}

// rmdir removes only an empty folder; its contents have to be deleted beforehand.
bool DeleteFolder(const std::string& path) {
  if (path.empty()) return FailErrno(ENOENT);
  return ::rmdir(ResolvePath(path).c_str()) == 0 || FailErrno(errno);
}

bool MovePath(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FailErrno(ENOENT);
  std::string src = ResolvePath(from), dst = ResolvePath(to);
  // A new spelling of the same name (a rename that only changes case) keeps the new spelling.
  if (dst == src && FileNamePart(to) != FileNamePart(src)) {
    std::string parent = ParentFolder(to);
    dst = parent.empty() && !IsAbsolutePath(to) ? FileNamePart(to) : JoinPath(ResolvePath(parent), FileNamePart(to));
  }
  if (::rename(src.c_str(), dst.c_str()) == 0) return true;
  // rename replaces an existing target file but cannot cross file systems. Only files are then
  // copied; a folder fails with the error from rename.
  if (errno != EXDEV || !FileExists(src)) return FailErrno(errno);
  if (!CopyFilePath(src, dst, true)) return false;
  // The source goes only after the copy has been committed. If this deletion fails, the result is
  // false and both files exist.
  return DeleteFilePath(src);
}

bool CopyFilePath(const std::string& from, const std::string& to, bool overwrite) {
  if (from.empty() || to.empty()) return FailErrno(ENOENT);
  std::string dst = ResolvePath(to);
  // An early refusal that saves the copying. The flag is passed to Commit as well, because the
  // target may appear while the data is being copied.
  if (!overwrite && PathExists(dst)) return FailErrno(EEXIST);
  File in;
  if (!in.Open(from, OpenMode::Read)) return false;
  if (SamePath(in.Path(), dst)) return FailErrno(EINVAL);
  AtomicWriter out;
  // An error code of 0 would be translated as no error, so a writer that gives none is reported as
  // EIO.
  if (!out.Open(dst)) return FailErrno(out.Errno() ? out.Errno() : EIO);
  std::vector<char> buf(1 << 16);
  for (;;) {
    std::int64_t n = in.Read(buf.data(), buf.size());
    if (n < 0) return FailErrno(in.Errno());
    if (n == 0) break;
    if (!out.Write(buf.data(), static_cast<std::size_t>(n))) return FailErrno(out.Errno() ? out.Errno() : EIO);
  }
  if (!out.Commit(overwrite)) return FailErrno(out.Errno() ? out.Errno() : EIO);
  // The copy takes the source's permission bits, as a copied file would.
  struct stat st;
  // Best effort: the data is already in place, so a failure to read or set the mode does not fail
  // the copy.
  if (::stat(in.Path().c_str(), &st) == 0) ::chmod(dst.c_str(), st.st_mode & 07777);
  return true;
}

// A hard link is a second name for the same file, so a later write in place shows under both
// names, while the fallback copy is independent. Neither way replaces an existing target: link
// fails with EEXIST, and the copy is made without overwriting.
bool LinkOrCopyFile(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return FailErrno(ENOENT);
  const std::string src = ResolvePath(from), dst = ResolvePath(to);
  if (::link(src.c_str(), dst.c_str()) == 0) return true;
  // Only a file system without links (or across devices) falls back to a copy.
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV && errno != ENOSYS) return FailErrno(errno);
  return CopyFilePath(src, dst, false);
}

// For "a.sav" and "bak" it tries "a.sav.bak", then "a.sav.bak2" and so on up to "a.sav.bak999". It
// returns the name used, or an empty string if no copy was made.
std::string CopyBeside(const std::string& path, const std::string& what) {
  const std::string base = path + "." + what;
  for (int n = 1; n < 1000; ++n) {
    const std::string copy = n == 1 ? base : base + std::to_string(n);
    if (PathExists(copy)) continue;
    // Never over another file: one made meanwhile under the same name stays.
    if (CopyFilePath(path, copy, false)) return copy;
    // If the name exists now, somebody else took it between the test and the copy, and the next
    // number is tried. If it is still free, the copy failed for another reason that a new name
    // would not cure.
    if (!PathExists(copy)) return {};
  }
  return {};
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return FailErrno(ENOENT);
  return ::mkdir(ResolvePath(path).c_str(), 0777) == 0 || FailErrno(errno);
}

// Works from the deepest existing folder downwards: with only "/a" present, "/a/b/c" first calls
// itself for "/a/b". Each folder it makes gets `mode` less the umask, and folders already created
// stay if a later one fails.
bool CreateFolderTree(const std::string& path, unsigned mode) {
  if (path.empty()) return FailErrno(ENOENT);
  std::string resolved = RemoveTrailingSeparator(ResolvePath(path));
  if (FolderExists(resolved)) return true;
  std::string parent = ParentFolder(resolved);
  if (!parent.empty() && parent != resolved && !FolderExists(parent) && !CreateFolderTree(parent, mode)) return false;
  // EEXIST with a folder in place means that another thread or process made it first, which serves
  // just as well.
  if (::mkdir(resolved.c_str(), mode) == 0 || (errno == EEXIST && FolderExists(resolved))) return true;
  return FailErrno(errno);
}

// Creates the file as well as naming it, which reserves the name; the caller has to delete it.
// mkstemps makes it private to the owner, so the permissions are then widened to what an ordinary
// new file gets under the umask.
std::string MakeTempName(const std::string& folder, std::string_view prefix) {
  std::string dir = folder.empty() ? std::string(".") : ResolvePath(folder);
  // Only the name part of the prefix is used: it may not lead out of the folder.
  std::string safe;
  for (char c : prefix)
    if (c != '/') safe += c;
  std::string pattern = JoinPath(dir, safe + "XXXXXX.tmp");
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // The 4 is the length of ".tmp", which tells mkstemps where the six X characters end. It writes
  // the chosen name into the buffer, hence the writable, NUL-terminated copy.
  int fd = ::mkstemps(buf.data(), 4);
  if (fd < 0) {
    FailErrno(errno);
    return {};
  }
  ::fchmod(fd, 0666 & ~[] { mode_t m = ::umask(0); ::umask(m); return m; }());
  ::close(fd);
  return buf.data();
}

std::optional<std::uint64_t> FreeDiskSpace(const std::string& path) {
  struct statvfs vfs;
  std::string p = path.empty() ? CurrentFolder() : ResolvePath(path);
  // An absolute path lets the walk below climb as far as the root; a relative one would run out of
  // parents too soon.
  if (!IsAbsolutePath(p)) p = JoinPath(CurrentFolder(), p);
  // A path that does not exist yet is measured by its nearest existing folder.
  while (::statvfs(p.c_str(), &vfs) != 0) {
    if (errno != ENOENT) {
      FailErrno(errno);
      return std::nullopt;
    }
    std::string parent = ParentFolder(p);
    if (parent.empty() || parent == p) {
      FailErrno(ENOENT);
      return std::nullopt;
    }
    p = std::move(parent);
  }
  // f_bavail counts the blocks open to ordinary users, without the reserve for root. Both factors
  // are widened before multiplying so that the product does not overflow a narrower type.
  return static_cast<std::uint64_t>(vfs.f_bavail) * static_cast<std::uint64_t>(vfs.f_frsize);
}

// The pattern has to cover the whole name, ignoring case. Unlike on Windows, "*.*" requires a dot,
// so it does not match "readme".
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::string p = FoldCaseUtf8(pattern), n = FoldCaseUtf8(name);
  // Iterative matcher with one backtrack point per '*'; '?' takes one whole UTF-8 character.
  std::size_t pi = 0, ni = 0, starP = std::string::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      // Remembers the star and where its text began, at first matching nothing. For "*.sav" and
      // "a.b.sav", the first dot matches but "s" meets "b", so the star is stretched until the
      // second dot fits. A later star replaces this point, as stretching an earlier one could gain
      // nothing.
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      ni += CharLength(CP_UTF8, n.data() + ni, n.size() - ni);
    } else if (pi < p.size() && p[pi] == n[ni]) {
      ++pi;
      ++ni;
    } else if (starP != std::string::npos) {
      pi = starP + 1;
      // Stretches the star by a whole character, so that a following '?' does not start in the
      // middle of one.
      starN += CharLength(CP_UTF8, n.data() + starN, n.size() - starN);
      ni = starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Stars left over match nothing and are skipped; any other remaining pattern character means the
  // name was too short.
  return pi == p.size();
}

// Returns entries in byte order of their names, so upper-case ASCII comes before lower-case. Links
// are followed, and a link to a folder is listed as a folder.
std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern) {
  std::vector<FolderEntry> out;
  std::string dir = folder.empty() ? std::string(".") : ResolvePath(folder);
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    FailErrno(errno);
    return out;
  }
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !WildcardMatch(pattern, name)) continue;
    struct stat st;
    if (::stat(JoinPath(dir, name).c_str(), &st) != 0) continue;  // dangling link or gone meanwhile
    out.push_back(EntryFromStat(name, st));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  // An empty list can mean failure or no match; clearing the last error lets the caller tell them
  // apart.
  SetLastError(NO_ERROR);
  return out;
}

std::string CurrentFolder() {
  std::vector<char> buf(PATH_MAX);
  if (!::getcwd(buf.data(), buf.size())) {
    FailErrno(errno);
    return {};
  }
  return buf.data();
}

// The current folder belongs to the whole process, so this changes what relative paths mean for
// every thread.
bool SetCurrentFolder(const std::string& path) {
  if (path.empty()) return FailErrno(ENOENT);
  return ::chdir(ResolvePath(path).c_str()) == 0 || FailErrno(errno);
}

std::optional<FolderEntry> GetPathInfo(const std::string& path) {
  struct stat st;
  std::string p = ResolvePath(path);
  if (path.empty() || ::stat(p.c_str(), &st) != 0) {
    // With an empty path stat is not called and errno would be stale, so ENOENT is given instead.
    FailErrno(path.empty() ? ENOENT : errno);
    return std::nullopt;
  }
  return EntryFromStat(FileNamePart(p), st);
}

bool IsReadOnly(const std::string& path) {
  auto info = GetPathInfo(path);
  return info && info->readOnly;
}

bool SetReadOnly(const std::string& path, bool readOnly) {
  std::string p = ResolvePath(path);
  struct stat st;
  if (path.empty() || ::stat(p.c_str(), &st) != 0) return FailErrno(path.empty() ? ENOENT : errno);
  mode_t mode = st.st_mode & 07777;
  if (readOnly) {
    mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    // The owner regains write permission in any case, the others only where the umask allows it.
    // From 0444, a umask of 022 gives 0644 and one of 002 gives 0664.
    mode |= S_IWUSR | ((S_IWGRP | S_IWOTH) & ~mask);
  }
  return ::chmod(p.c_str(), mode) == 0 || FailErrno(errno);
}

std::string FindOnSearchPath(const std::string& name, const std::vector<std::string>& folders) {
  if (name.empty()) {
    FailErrno(ENOENT);
    return {};
  }
  // A name with a slash is tested just as given, and the folders are not searched.
  if (name.find('/') != std::string::npos) {
    if (FileExists(name)) return ResolvePath(name);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  std::vector<std::string> order = folders;
  // Without a list, the current folder takes precedence over the install folder. CurrentFolder is
  // empty when it fails, and the loop skips such entries.
  if (order.empty()) order = {CurrentFolder(), InstallFolder()};
  for (const std::string& folder : order) {
    if (folder.empty()) continue;
    std::string candidate = JoinPath(folder, name);
    if (FileExists(candidate)) return ResolvePath(candidate);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return {};
}

}  // namespace sys

namespace {

// Copies `text` (NUL-terminated) when it fits in `size` bytes.
bool CopyPathOut(const std::string& text, LPSTR out, DWORD size) {
  if (text.size() + 1 > size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

// A nonzero `unique` only builds the name: no file is created and none is looked for. With zero, a
// free number is searched and its empty file is left in place to hold the name.
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!folder || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // At most three bytes of the prefix, cut without splitting a character.
  std::string full = prefix ? prefix : "", pre;
  for (std::size_t i = 0; i < full.size();) {
    std::size_t n = sys::CharLength(CP_ACP, full.data() + i, full.size() - i);
    // "level" gives "lev". Of two double-byte characters only the first is kept, since both would
    // need four bytes.
    if (n == 0 || pre.size() + n > 3) break;
    if (full[i] != '/') pre.append(full, i, n);
    i += n;
  }
  std::string dir = sys::ResolvePath(*folder ? folder : ".");
  auto nameFor = [&](UINT number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
    return sys::JoinPath(dir, pre + hex + ".tmp");
  };
  if (unique != 0) {
    std::string name = nameFor(unique);
    if (!CopyPathOut(name, tempFileName, MAX_PATH)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    return unique & 0xFFFF;
  }
  UINT start = static_cast<UINT>(::getpid() ^ ::time(nullptr)) & 0xFFFF;
  for (UINT i = 0; i < 0xFFFF; ++i) {
    // Yields 1 to 0xFFFF and not 0, which would signal failure: a start of 0xFFFF gives 1, and
    // 0xFFFE gives 0xFFFF. Over the whole loop each number comes up once.
    UINT number = (start + i) % 0xFFFF + 1;
    std::string name = nameFor(number);
    // Tested before creating, so that no file is left whose name cannot be returned; the copy
    // below therefore fits.
    if (name.size() + 1 > MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    // O_EXCL makes creation itself the test for a free name, so two processes cannot both get the
    // same one. Only EEXIST leads on to the next number.
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      CopyPathOut(name, tempFileName, MAX_PATH);
      return number;
    }
    if (errno != EEXIST) {
      sys::SetLastErrorFromErrno(errno);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// On success the result is the length without the NUL; with a missing or small buffer it is the
// size needed including the NUL. For a path of 20 bytes, a buffer of 21 returns 20 and one of 20
// returns 21, with `buffer` and `filePart` untouched.
DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = fileName;
  if (extension && *extension && sys::ExtensionPart(name).empty()) name += extension;
  std::vector<std::string> folders;
  if (path) {
    std::string list = path;
    std::size_t i = 0;
    // Empty pieces are dropped: "a;;b" gives "a" and "b". After the last piece `i` becomes the
    // length plus one, which ends the loop.
    while (i <= list.size()) {
      std::size_t j = list.find(';', i);
      if (j == std::string::npos) j = list.size();
      if (j > i) folders.push_back(list.substr(i, j - i));
      i = j + 1;
    }
    // An empty list would make FindOnSearchPath use its default folders, which is meant for a null
    // `path` only.
    if (folders.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
  }
  std::string found = sys::FindOnSearchPath(name, folders);
  if (found.empty()) return 0;
  if (!buffer || found.size() + 1 > bufferLength) return static_cast<DWORD>(found.size() + 1);
  std::memcpy(buffer, found.c_str(), found.size() + 1);
  if (filePart) {
    std::size_t slash = found.rfind('/');
    *filePart = buffer + (slash == std::string::npos ? 0 : slash + 1);
  }
  return static_cast<DWORD>(found.size());
}
