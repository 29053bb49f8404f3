#include "platform/sys/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

#include "platform/sys/InstanceLock.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"

namespace sys {
namespace {

struct Injection {
  std::mutex mutex;
  AtomicStep step = AtomicStep::None;
  int remaining = 0;
};

Injection& TheInjection() {
  static Injection injection;
  return injection;
}

// True when the injected failure is due at this occurrence of `step`.
bool InjectedFailure(AtomicStep step) {
  Injection& inj = TheInjection();
  std::lock_guard lock(inj.mutex);
  if (inj.step != step) return false;
  if (--inj.remaining > 0) return false;
  inj.step = AtomicStep::None;
  return true;
}

// The temporaries of replacements in progress in this process, which a clean-up must spare.
struct LiveTemporaries {
  std::mutex mutex;
  std::set<std::string> paths;
};

LiveTemporaries& TheLiveTemporaries() {
  static LiveTemporaries live;
  return live;
}

void NoteLiveTemporary(const std::string& path, bool live) {
  LiveTemporaries& t = TheLiveTemporaries();
  std::lock_guard lock(t.mutex);
  if (live) t.paths.insert(path);
  else t.paths.erase(path);
}

bool IsLiveTemporary(const std::string& path) {
  LiveTemporaries& t = TheLiveTemporaries();
  std::lock_guard lock(t.mutex);
  return t.paths.count(path) != 0;
}

constexpr std::size_t kTempSuffixLength = 6;  // the XXXXXX that mkostemp fills

// The file a replacement of `path` writes: a link is replaced at its target.
std::string ReplacementTarget(const std::string& path) {
  std::string target = ResolvePath(path);
  struct stat lst;
  if (::lstat(target.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
    char buf[PATH_MAX];
    if (::realpath(target.c_str(), buf)) target = buf;
  }
  return target;
}

// True for ".<name>." followed by the six characters that mkostemp puts in.
bool IsTemporaryName(std::string_view entry, std::string_view name) {
  const std::size_t head = 1 + name.size() + 1;
  if (entry.size() != head + kTempSuffixLength || entry[0] != '.' || entry.substr(1, name.size()) != name ||
      entry[head - 1] != '.')
    return false;
  for (char c : entry.substr(head)) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void InjectAtomicFailureForTest(AtomicStep step, int nth) {
  Injection& inj = TheInjection();
  std::lock_guard lock(inj.mutex);
  inj.step = step;
  inj.remaining = nth < 1 ? 1 : nth;
}

AtomicWriter::~AtomicWriter() { Abandon(); }

bool AtomicWriter::Fail(FileError error, int err) {
  failed_ = true;
  error_ = error;
  errno_ = err;
  if (err) SetLastErrorFromErrno(err);
  else SetLastError(ERROR_WRITE_FAULT);
  return false;
}

bool AtomicWriter::Open(const std::string& path) {
  Abandon();
  failed_ = false;
  error_ = FileError::None;
  errno_ = 0;
  if (path.empty()) return Fail(FileError::NotFound, ENOENT);
  // Replace what a link points at, not the link itself.
  target_ = ReplacementTarget(path);
  struct stat st;
  bool existed = ::stat(target_.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) return Fail(FileError::AccessDenied, EISDIR);
  std::string folder = ParentFolder(target_);
  std::string pattern = JoinPath(folder.empty() ? "." : folder, "." + FileNamePart(target_) + ".XXXXXX");
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkostemp(buf.data(), O_CLOEXEC);
  if (fd < 0) return Fail(FileErrorFromErrno(errno), errno);
  temp_ = buf.data();
  NoteLiveTemporary(temp_, true);
  mode_t mode;
  if (existed) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  if (!file_.Open(temp_, OpenMode::ReadWrite)) {
    ::unlink(temp_.c_str());
    NoteLiveTemporary(temp_, false);
    temp_.clear();
    return Fail(file_.Error(), file_.Errno());
  }
  return true;
}

bool AtomicWriter::Write(const void* data, std::size_t bytes) {
  if (failed_ || !file_.IsOpen()) return Fail(failed_ ? error_ : FileError::InvalidArgument, failed_ ? errno_ : EBADF);
  if (InjectedFailure(AtomicStep::Write)) {
    // As a full disk would: part of the data may land before the error.
    file_.Write(data, bytes / 2);
    return Fail(FileError::NoSpace, ENOSPC);
  }
  std::int64_t n = file_.Write(data, bytes);
  if (n != static_cast<std::int64_t>(bytes))
    return Fail(file_.Error() == FileError::None ? FileError::ShortWrite : file_.Error(), file_.Errno());
  return true;
}

namespace {

// Moves the temporary file to the target without ever replacing an existing file.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // File systems without that rename: a hard link fails just the same on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace

bool AtomicWriter::Commit(bool replaceExisting) {
  if (failed_ || !file_.IsOpen()) {
    Fail(failed_ ? error_ : FileError::InvalidArgument, failed_ ? errno_ : EBADF);
    Abandon();
    return false;
  }
  bool ok = file_.Flush();
  if (ok && InjectedFailure(AtomicStep::Sync)) ok = Fail(FileError::NoSpace, ENOSPC);
  else if (ok && !file_.Sync()) ok = Fail(file_.Error(), file_.Errno());
  if (ok && !file_.Close()) ok = Fail(file_.Error(), file_.Errno());
  if (ok && InjectedFailure(AtomicStep::Rename)) ok = Fail(FileError::IoError, EIO);
  else if (ok && (replaceExisting ? ::rename(temp_.c_str(), target_.c_str()) : RenameNoReplace(temp_, target_)) != 0)
    ok = Fail(FileErrorFromErrno(errno), errno);
  if (!ok) {
    Abandon();
    return false;
  }
  NoteLiveTemporary(temp_, false);
  temp_.clear();
  SyncFolder(ParentFolder(target_));
  return true;
}

void AtomicWriter::Abandon() {
  file_.Close();
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    NoteLiveTemporary(temp_, false);
    temp_.clear();
  }
}

int RemoveStaleTemporaries(const std::string& path) {
  if (path.empty()) return 0;
  const std::string target = ReplacementTarget(path);
  const std::string name = FileNamePart(target);
  const std::string folder = ParentFolder(target);
  if (name.empty()) return 0;
  // Another running copy may be saving this very file: leave its temporaries alone.
  if (OtherInstanceHoldsLock()) return 0;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir))
    if (IsTemporaryName(e->d_name, name)) stale.push_back(JoinPath(folder.empty() ? "." : folder, e->d_name));
  ::closedir(dir);
  int removed = 0;
  for (const std::string& temp : stale) {
    struct stat st;
    // Only regular files of this user: a name of our pattern made by someone else stays.
    if (IsLiveTemporary(temp) || ::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
      continue;
    if (::unlink(temp.c_str()) == 0) ++removed;
  }
  return removed;
}

int RemoveStaleTemporariesOnce(const std::string& path) {
  static std::mutex mutex;
  static std::set<std::string> cleaned;
  {
    std::lock_guard lock(mutex);
    if (path.empty() || !cleaned.insert(ResolvePath(path)).second) return 0;
  }
  return RemoveStaleTemporaries(path);
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicWriter writer;
  if (!writer.Open(path)) return false;
  if (!writer.Write(bytes)) return false;
  return writer.Commit();
}

}  // namespace sys
