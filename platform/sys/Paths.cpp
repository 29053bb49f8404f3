/*
 * Builds, splits and compares POSIX paths and finds the user's folders from environment variables
 * with fallbacks. The joining and splitting helpers work on text alone, while ResolvePath asks the
 * disk about each segment and lists a folder only where a spelling is missing. CanonicalPath
 * chains these steps, and SamePath and IsInsideFolder compare its results, so their answers depend
 * on the disk and the current folder at that moment. Only RuntimeFolder keeps state between calls
 * and creates anything on disk.
 */
#include "platform/sys/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/sys/CodePage.h"

namespace sys {
namespace {

// lstat looks at the entry itself, so a symbolic link whose target is gone still counts as
// existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Empty segments are dropped: "/a//b/" gives "a" and "b". The leading and trailing separators are
// lost too, so a caller that needs them has to note them first.
std::vector<std::string> SplitSegments(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}

// The entry of `folder` that equals `name` without case; the byte-wise smallest when several do.
std::string FindWithoutCase(const std::string& folder, const std::string& name) {
  // ResolvePath passes an empty folder for the first segment of a relative path, which means the
  // current folder.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string wanted = FoldCaseUtf8(name);
  std::string best;
  while (dirent* e = ::readdir(dir)) {
    std::string entry = e->d_name;
    // Folding keeps byte lengths, so only names of the same length can match.
    if (entry.size() != name.size() || entry == "." || entry == "..") continue;
    // readdir returns entries in no fixed order, so keeping the smallest match makes the result
    // independent of it.
    if (FoldCaseUtf8(entry) == wanted && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(dir);
  return best;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // Relative values are invalid for the XDG variables and are ignored, as the standard says.
  if (v && v[0] == '/') return v;
  return fallback;
}

// Works on the text alone: "/a/./b/../c" becomes "/a/c", and a ".." at the root is dropped. Links
// are not consulted, so ".." removes the segment written before it, wherever that segment leads.
std::string LexicallyNormal(const std::string& absolute) {
  std::vector<std::string> out;
  for (auto& seg : SplitSegments(absolute)) {
    if (seg == ".") continue;
    if (seg == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(seg);
  }
  std::string result;
  for (auto& seg : out) result += "/" + seg;
  return result.empty() ? "/" : result;
}

std::string CurrentFolderOrRoot() {
  std::vector<char> buf(PATH_MAX);
  if (::getcwd(buf.data(), buf.size())) return buf.data();
  return "/";
}

}  // namespace

std::string ResolvePath(const std::string& path) {
  if (path.empty() || Exists(path)) return path;
  bool absolute = path[0] == '/';
  bool trailing = path.size() > 1 && path.back() == '/';
  std::vector<std::string> segs = SplitSegments(path);
  std::string current = absolute ? "/" : "";
  bool lost = false;  // once a segment matches nothing, the rest is kept as written
  for (const std::string& seg : segs) {
    // `current` already carries the corrected spelling of the earlier segments, so each lookup
    // happens in the folder really found. With "/data/file.txt" on disk, "/Data/FILE.txt" first
    // becomes "/data" and then "/data/file.txt".
    std::string candidate = current.empty() ? seg : (current.back() == '/' ? current + seg : current + "/" + seg);
    if (!lost && seg != "." && seg != ".." && !Exists(candidate)) {
      std::string match = FindWithoutCase(current, seg);
      if (match.empty()) {
        lost = true;
      } else {
        candidate = current.empty() ? match : (current.back() == '/' ? current + match : current + "/" + match);
      }
    }
    current = candidate;
  }
  // SplitSegments dropped the final separator, so it is put back here.
  if (trailing && !current.empty() && current.back() != '/') current += '/';
  return current;
}

std::string JoinPath(std::string_view base, std::string_view child) {
  // This return also guarantees that `out` is not empty when its last character is read below.
  if (base.empty() || IsAbsolutePath(child)) return std::string(child);
  std::string out(base);
  while (!child.empty() && child.front() == '/') child.remove_prefix(1);
  if (out.back() != '/') out += '/';
  out += child;
  return out;
}

std::string AddTrailingSeparator(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

std::string RemoveTrailingSeparator(std::string_view path) {
  std::string out(path);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string ParentFolder(std::string_view path) {
  std::string p = RemoveTrailingSeparator(path);
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {};
  // The only separator is the root itself; cutting before it would leave an empty string.
  if (slash == 0) return "/";
  // Trims again for doubled separators: "a//b" is cut to "a/" and then to "a".
  return RemoveTrailingSeparator(p.substr(0, slash));
}

std::string FileNamePart(std::string_view path) {
  std::string p = RemoveTrailingSeparator(path);
  if (p == "/") return {};
  std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string ExtensionPart(std::string_view path) {
  std::string name = FileNamePart(path);
  std::size_t dot = name.rfind('.');
  // A dot in first place marks a hidden file's name, not an extension.
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot);
}

std::string StemPart(std::string_view path) {
  std::string name = FileNamePart(path);
  return name.substr(0, name.size() - ExtensionPart(name).size());
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string CanonicalPath(const std::string& path) {
  if (path.empty()) return {};
  std::string absolute = IsAbsolutePath(path) ? path : JoinPath(CurrentFolderOrRoot(), path);
  // Dots are folded before links are followed, so "/a/link/../f" becomes "/a/f" even when the link
  // leads elsewhere.
  std::string resolved = ResolvePath(LexicallyNormal(absolute));
  // Follow links through the longest part that exists; the rest is kept as it is.
  std::string head = resolved, tail;
  // Moves names from the end of `head` to the front of `tail` until realpath succeeds. If only
  // "/a" exists, "/a/new/f" tries "/a/new/f", "/a/new" and "/a", with `tail` ending as "new/f".
  // The loop stops at the root, where nothing is left to follow.
  while (head.size() > 1) {
    char buf[PATH_MAX];
    if (::realpath(head.c_str(), buf)) {
      std::string real = buf;
      return tail.empty() ? real : JoinPath(real, tail);
    }
    std::string name = FileNamePart(head);
    tail = tail.empty() ? name : name + "/" + tail;
    head = ParentFolder(head);
  }
  return resolved;
}

bool SamePath(const std::string& a, const std::string& b) { return CanonicalPath(a) == CanonicalPath(b); }

bool IsInsideFolder(const std::string& path, const std::string& folder) {
  std::string p = CanonicalPath(path), f = CanonicalPath(folder);
  if (p.empty() || f.empty()) return false;
  if (p == f) return true;
  // The separator keeps "/a/bc" from counting as inside "/a/b". For the root it adds nothing, so
  // every absolute path matches "/".
  return p.compare(0, AddTrailingSeparator(f).size(), AddTrailingSeparator(f)) == 0;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  struct passwd pw, *found = nullptr;
  // The strings of `pw` live in this buffer, so pw_dir has to be copied into the returned string
  // before the function ends.
  std::vector<char> buf(16384);
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

std::string InstallFolder() {
  // Only an absolute folder: a relative one would name another folder in every working folder,
  // and the resources, converters and plug-ins are loaded from here.
  if (const char* dir = std::getenv("HALVERN_INSTALL_DIR"); dir && dir[0] == '/')
    return RemoveTrailingSeparator(dir);
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CurrentFolderOrRoot();
  // readlink writes no terminating NUL, so the string is built from the returned length.
  return ParentFolder(std::string(buf, static_cast<std::size_t>(n)));
}

std::string ConfigFolder() { return JoinPath(EnvOr("XDG_CONFIG_HOME", JoinPath(HomeFolder(), ".config")), "Corvane"); }

std::string DefaultDataFolder() {
  return AddTrailingSeparator(JoinPath(EnvOr("XDG_DATA_HOME", JoinPath(HomeFolder(), ".local/share")), "Halvern"));
}

std::string CacheFolder() { return JoinPath(EnvOr("XDG_CACHE_HOME", JoinPath(HomeFolder(), ".cache")), "Halvern"); }

std::string RuntimeFolder() {
  if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && dir[0] == '/') return RemoveTrailingSeparator(dir);
  static std::mutex mutex;
  static std::string cached;
  // Held through the creation below, so that threads calling together all get the one folder that
  // is remembered.
  std::lock_guard lock(mutex);
  if (!cached.empty()) return cached;
  uid_t uid = ::getuid();
  std::string folder = "/tmp/halvern-" + std::to_string(uid);
  ::mkdir(folder.c_str(), 0700);
  struct stat st;
  // Only a real folder of ours that nobody else can enter will do; otherwise make a fresh one.
  if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid) {
    if ((st.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
    // The mode is read again because chmod may fail. For example, 0755 & 077 is 055, which is
    // refused, while 0700 gives 0.
    if (::lstat(folder.c_str(), &st) == 0 && (st.st_mode & 077) == 0) return cached = folder;
  }
  std::string pattern = folder + "-XXXXXX";
  // mkdtemp replaces the X's in place and so needs a writable, NUL-terminated buffer. When it
  // fails, `cached` stays empty and the next call tries again.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data())) return cached = buf.data();
  return {};
}

}  // namespace sys
