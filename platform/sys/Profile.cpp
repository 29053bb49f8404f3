// Profile (INI) files: edited line by line so comments and layout survive, and written back
// atomically. Each file is read once and kept parsed while its identity (FileIdentity.h) stays the
// same, so a call costs one look at the file and another program's edit is still seen. While a
// SettingsBatch lives, the changes to each file are held and written in one rewrite when the
// batch ends (or commits).
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/FileIdentity.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"

namespace sys {
namespace {

constexpr std::size_t kMaxProfileBytes = std::size_t(16) << 20;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::string Fold(std::string_view s) {
  std::string text(s);
  if (ActiveCodePage() == CP_UTF8) return FoldCaseUtf8(text);
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

struct Profile {
  std::vector<std::string> lines;  // without line ends
  bool crlf = false;
  bool finalNewline = true;
};

bool Load(const std::string& path, Profile& p) {
  std::string text;
  if (!ReadWholeFile(path, text, kMaxProfileBytes)) {
    // A missing file reads as empty; anything else is an error.
    return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  }
  std::size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  p.crlf = text.find("\r\n") != std::string::npos;
  p.finalNewline = text.empty() || text.back() == '\n';
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    p.lines.push_back(std::move(line));
    pos = end + 1;
  }
  return true;
}

bool SectionName(const std::string& line, std::string& name) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return false;
  std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = std::string(Trim(t.substr(1, close - 1)));
  return true;
}

bool KeyLine(const std::string& line, std::string& key, std::string& value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = std::string(Trim(t.substr(0, eq)));
  std::string_view v = Trim(t.substr(eq + 1));
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    v = v.substr(1, v.size() - 2);
  value = std::string(v);
  return true;
}

// [begin, end) lines of the first section of that name (begin is its header); false if none.
bool FindSection(const Profile& p, const std::string& section, std::size_t& begin, std::size_t& end) {
  std::string wanted = Fold(section), name;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    if (!SectionName(p.lines[i], name) || Fold(name) != wanted) continue;
    begin = i;
    end = i + 1;
    while (end < p.lines.size() && !SectionName(p.lines[end], name)) ++end;
    return true;
  }
  return false;
}

// Copies text cut to fit (and not inside a character); bytes copied.
DWORD CopyOut(std::string_view text, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::size_t n = 0;
  while (n < text.size()) {
    std::size_t len = CharLength(CP_ACP, text.data() + n, text.size() - n);
    if (len == 0) len = 1;  // an embedded NUL is copied as it is
    if (n + len > size - 1) break;
    n += len;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// A list of NUL-terminated names ending with a second NUL; size - 2 when it did not fit.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  std::string list;
  for (const std::string& n : names) list += n + '\0';
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    if (list.empty() && size > 1) buffer[1] = '\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

bool Save(const std::string& path, const Profile& p) {
  std::string text;
  const char* eol = p.crlf ? "\r\n" : "\n";
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    text += p.lines[i];
    if (i + 1 < p.lines.size() || p.finalNewline) text += eol;
  }
  std::string folder = ParentFolder(path);
  if (!folder.empty() && SamePath(folder, ConfigFolder()) && !CreateFolderTree(folder, 0700)) return false;
  return ReplaceFileAtomically(path, text);
}

// Newlines would split the entry into lines of their own; they become blanks.
std::string OneLine(LPCSTR text) {
  std::string s = text;
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

// A file as last read or written: its lines and the identity they belong to.
struct KnownProfile {
  Profile profile;
  bool readable = true;  // false: the file exists but could not be read (writes are refused)
  FileIdentity identity;
  std::int64_t readAt = 0;  // when the lines were read or written (WallClockNs)
  bool loaded = false;
};

// The files a batch holds, by resolved path.
struct HeldProfile {
  Profile profile;
  bool readable = true;
  bool dirty = false;
};

std::mutex& ProfileMutex() {
  static std::mutex m;
  return m;
}
int g_profileBatchDepth = 0;
std::map<std::string, HeldProfile>& HeldProfiles() {
  static std::map<std::string, HeldProfile> held;
  return held;
}
std::map<std::string, KnownProfile>& KnownProfiles() {
  static std::map<std::string, KnownProfile> known;
  return known;
}

// The path a profile file name leads to (as ProfileFilePath) and the file's identity, from one
// look at an existing file.
std::string LocateProfile(const char* fileName, FileIdentity& identity) {
  if (!fileName || !*fileName) return {};
  std::string joined = IsAbsolutePath(fileName) ? std::string(fileName) : JoinPath(ConfigFolder(), fileName);
  identity = IdentityOfPath(joined);
  if (identity.exists) return joined;  // an existing path resolves to itself
  std::string resolved = ResolvePath(joined);
  if (resolved != joined) identity = IdentityOfPath(resolved);
  return resolved;
}

// The file's lines, read again only when its identity changed (or the last read was too close
// to a change for the identity to tell, FileIdentity.h). A file that could not be read is tried
// again at every call.
KnownProfile& Known(const std::string& path, const FileIdentity& identity) {
  KnownProfile& k = KnownProfiles()[path];
  const std::int64_t now = WallClockNs();
  if (k.loaded && k.readable && SameState(k.identity, identity) && !ReadAgain(identity, k.readAt, now)) return k;
  k.profile = {};
  k.readable = Load(path, k.profile);
  k.identity = identity;
  k.readAt = now;
  k.loaded = true;
  return k;
}

// Writes the file and keeps what was written as its known content.
bool SaveKnown(const std::string& path, const Profile& p) {
  const std::int64_t writtenAt = WallClockNs();
  if (!Save(path, p)) return false;  // the file stands as it was, and so does what is known of it
  KnownProfile& k = KnownProfiles()[path];
  k.profile = p;
  k.readable = true;
  k.identity = IdentityOfPath(path);
  k.readAt = writtenAt;
  k.loaded = true;
  return true;
}

// The profile of `path` for reading or changing: the batch's copy, or `local` filled from what
// is known of the file. Null when the file cannot be read.
Profile* Acquire(const std::string& path, const FileIdentity& identity, Profile& local) {
  if (g_profileBatchDepth > 0) {
    auto [it, fresh] = HeldProfiles().try_emplace(path);
    if (fresh) {
      const KnownProfile& k = Known(path, identity);
      it->second.readable = k.readable;
      it->second.profile = k.profile;
    }
    return it->second.readable ? &it->second.profile : nullptr;
  }
  const KnownProfile& k = Known(path, identity);
  if (!k.readable) return nullptr;
  local = k.profile;
  return &local;
}

// The profile of `path` to read: the batch's copy when it holds one, else what is known.
const Profile* Peek(const std::string& path, const FileIdentity& identity) {
  if (g_profileBatchDepth > 0) {
    auto it = HeldProfiles().find(path);
    if (it != HeldProfiles().end()) return it->second.readable ? &it->second.profile : nullptr;
  }
  const KnownProfile& k = Known(path, identity);
  return k.readable ? &k.profile : nullptr;
}

// After a change: written now, or marked for the batch's end.
bool Release(const std::string& path, const Profile& p) {
  if (g_profileBatchDepth > 0) {
    HeldProfiles()[path].dirty = true;
    return true;
  }
  return SaveKnown(path, p);
}

// Writes every changed file the batch holds; false when any write failed (that file stays
// marked, so a later commit tries again).
bool WriteHeldProfiles() {
  bool ok = true;
  for (auto& [path, held] : HeldProfiles()) {
    if (!held.dirty) continue;
    if (SaveKnown(path, held.profile))
      held.dirty = false;
    else
      ok = false;
  }
  return ok;
}

}  // namespace

void BeginProfileBatch() {
  std::lock_guard lock(ProfileMutex());
  ++g_profileBatchDepth;
}

bool CommitProfileBatch() {
  std::lock_guard lock(ProfileMutex());
  return WriteHeldProfiles();
}

bool EndProfileBatch() {
  std::lock_guard lock(ProfileMutex());
  if (g_profileBatchDepth == 0) return true;
  bool ok = true;
  if (--g_profileBatchDepth == 0) {
    ok = WriteHeldProfiles();
    HeldProfiles().clear();
  }
  return ok;
}

void ForgetKnownProfiles() {
  std::lock_guard lock(ProfileMutex());
  KnownProfiles().clear();
}

void AbandonProfileBatch() {
  std::lock_guard lock(ProfileMutex());
  std::erase_if(HeldProfiles(), [](const auto& entry) { return entry.second.dirty; });
}

std::string ProfileFilePath(const char* fileName) {
  if (!fileName || !*fileName) return {};
  return IsAbsolutePath(fileName) ? ResolvePath(fileName) : ResolvePath(JoinPath(ConfigFolder(), fileName));
}

}  // namespace sys

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(sys::ProfileMutex());
  sys::FileIdentity identity;
  std::string path = sys::LocateProfile(fileName, identity);
  const sys::Profile* held = path.empty() ? nullptr : sys::Peek(path, identity);
  static const sys::Profile kEmpty;
  const sys::Profile& p = held ? *held : kEmpty;
  if (!section) {
    std::vector<std::string> names;
    std::string name;
    for (const std::string& line : p.lines)
      if (sys::SectionName(line, name)) names.push_back(name);
    return sys::CopyList(names, buffer, size);
  }
  std::size_t begin = 0, end = 0;
  bool found = sys::FindSection(p, section, begin, end);
  std::string k, v;
  if (!key) {
    std::vector<std::string> keys;
    if (found)
      for (std::size_t i = begin + 1; i < end; ++i)
        if (sys::KeyLine(p.lines[i], k, v)) keys.push_back(k);
    return sys::CopyList(keys, buffer, size);
  }
  if (found) {
    std::string wanted = sys::Fold(sys::Trim(key));
    for (std::size_t i = begin + 1; i < end; ++i)
      if (sys::KeyLine(p.lines[i], k, v) && sys::Fold(k) == wanted) return sys::CopyOut(v, buffer, size);
  }
  std::string_view def = defaultText ? std::string_view(defaultText) : std::string_view();
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return sys::CopyOut(def, buffer, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  char buf[64];
  const char kMissing[] = "\x01";
  GetPrivateProfileStringA(section, key, kMissing, buf, sizeof buf, fileName);
  if (std::strcmp(buf, kMissing) == 0) return static_cast<UINT>(defaultValue);
  const char* s = buf;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  unsigned long long v = 0;
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    for (s += 2; std::isxdigit(static_cast<unsigned char>(*s)); ++s)
      v = (v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(*s)) ? *s - '0' : (*s | 0x20) - 'a' + 10)) & 0xFFFFFFFFu;
  } else {
    for (; *s >= '0' && *s <= '9'; ++s) v = (v * 10 + static_cast<unsigned>(*s - '0')) & 0xFFFFFFFFu;
  }
  UINT result = static_cast<UINT>(v);
  return negative ? 0u - result : result;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section || !*section || !fileName || !*fileName ||
      (key && (!*key || std::strchr(key, '=') || std::strchr(key, '\n')))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // One rewrite at a time, so two threads' changes to a file cannot undo each other.
  std::lock_guard lock(sys::ProfileMutex());
  sys::FileIdentity identity;
  std::string path = sys::LocateProfile(fileName, identity);
  sys::Profile local;
  sys::Profile* held = sys::Acquire(path, identity, local);
  if (!held) return FALSE;
  sys::Profile& p = *held;
  std::size_t begin = 0, end = 0;
  bool found = sys::FindSection(p, section, begin, end);
  if (!key) {  // drop the whole section
    if (!found) return TRUE;
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(begin), p.lines.begin() + static_cast<std::ptrdiff_t>(end));
    return sys::Release(path, p) ? TRUE : FALSE;
  }
  std::string wanted = sys::Fold(sys::Trim(key)), k, v;
  std::size_t at = std::string::npos;
  if (found)
    for (std::size_t i = begin + 1; i < end; ++i)
      if (sys::KeyLine(p.lines[i], k, v) && sys::Fold(k) == wanted) {
        at = i;
        break;
      }
  if (!value) {  // drop the key
    if (at == std::string::npos) return TRUE;
    p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(at));
    return sys::Release(path, p) ? TRUE : FALSE;
  }
  std::string line = std::string(sys::Trim(key)) + "=" + sys::OneLine(value);
  if (at != std::string::npos) {
    if (p.lines[at] == line) return TRUE;
    p.lines[at] = line;
  } else if (found) {
    std::size_t insert = end;
    while (insert > begin + 1 && sys::Trim(p.lines[insert - 1]).empty()) --insert;
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
  } else {
    if (!p.lines.empty() && !sys::Trim(p.lines.back()).empty()) p.lines.emplace_back();
    p.lines.push_back("[" + sys::OneLine(section) + "]");
    p.lines.push_back(line);
    p.finalNewline = true;
  }
  return sys::Release(path, p) ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size) {
  return GetPrivateProfileStringA(section, key, defaultText, buffer, size, "win.ini");
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileIntA(section, key, defaultValue, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, "win.ini");
}
