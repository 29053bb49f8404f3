/*
 * Keeps texts in a nameless temporary file and hands them back by offset and length. Open picks
 * the folder and gets the descriptor; Write appends at end_ and fills in the reference that Read
 * takes later. Both use positioned calls, so they share no file position.
 */
#include "labels/LabelScratchFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/sys/File.h"
#include "platform/sys/Paths.h"

namespace labels {
namespace {

int OpenAnonymous(const std::string& folder) {
  if (folder.empty()) return -1;
#ifdef O_TMPFILE
  // The file has no name from the start; where this flag is refused, the mkstemp way below takes
  // over.
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
#endif
  std::string name = folder + "/.labels-XXXXXX";
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  const int made = ::mkstemp(buf.data());  // 0600
  if (made < 0) return -1;
  ::unlink(buf.data());
  return made;
}

}  // namespace

bool LabelScratchFile::Open(const std::string& folder) {
  Close();
  if (!folder.empty()) {
    fd_ = OpenAnonymous(folder);
  } else {
    fd_ = OpenAnonymous(sys::RuntimeFolder());
    if (fd_ < 0) {
      const std::string cache = sys::CacheFolder();
      if (!cache.empty()) sys::CreateFolderTree(cache, 0700);
      fd_ = OpenAnonymous(cache);
    }
  }
  end_ = 0;
  return fd_ >= 0;
}

void LabelScratchFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  end_ = 0;
}

bool LabelScratchFile::Write(std::string_view text, MergedTextRef& ref) {
  ref.offset = end_;
  ref.length = static_cast<std::int32_t>(text.size());
  if (text.empty()) return true;
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::pwrite(fd_, text.data() + done, text.size() - done, end_ + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // Moves only once the whole text is written, so the next text overwrites what a failed write
  // left. Texts of 5 and 3 bytes get offsets 0 and 5 and leave end_ at 8.
  end_ += static_cast<std::int64_t>(text.size());
  return true;
}

std::string LabelScratchFile::Read(const MergedTextRef& ref) const {
  // A reference reaching past end_ gives an empty string, as a failed read does, so the result
  // alone does not tell them from an empty text.
  if (fd_ < 0 || ref.length <= 0 || ref.offset < 0 || ref.offset + ref.length > end_) return {};
  std::string out(static_cast<std::size_t>(ref.length), '\0');
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, ref.offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    done += static_cast<std::size_t>(n);
  }
  return out;
}

}  // namespace labels
