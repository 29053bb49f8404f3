// The registry half of the settings store: one tree in memory, read from settings.ini on first
// use, written back atomically after each change (or at the end of a batch).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/FileIdentity.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "platform/sys/SettingsFile.h"

namespace sys {
namespace {

using settings::RegKey;
using settings::RegTree;
using settings::RegValue;
using settings::FoldName;

// Load hands this limit, 64 * 2^20 = 67,108,864 bytes, to ReadWholeFile. When reading an existing
// file fails, the store is marked unreadable and Save refuses to replace it.
constexpr std::size_t kMaxStoreBytes = std::size_t(64) << 20;

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The methods do no locking of their own, apart from FlushAtExit, so a caller holds mutex from its
// first look at handles or tree until it is done with what it found there. The order for a change
// is PathOf, Refresh, lookup, edit, then Changed. Refresh has to come before the lookup because it
// may rebuild the tree and leave older RegKey pointers dangling.
class Store {
 public:
  std::mutex mutex;
  // Sorted by folded path, so the descendants of a key form one contiguous run whose names begin
  // with its folded path plus a backslash. HasChildren, Child and EraseTree depend on this.
  RegTree tree;
  // Paths are kept rather than pointers, so a handle outlives a reload of the tree and its key is
  // looked up afresh on each use.
  std::unordered_map<ULONG_PTR, std::string> handles;  // open key -> normalized path
  int batchDepth = 0;

  Store() { std::atexit([] { Instance().FlushAtExit(); }); }

  static Store& Instance() {
    static Store* store = new Store;  // used from atexit, so never destroyed
    return *store;
  }

  // Loads on first use and picks up changes another instance wrote, unless ours are pending.
  void Refresh() {
    std::string path = SettingsFilePath();
    // The tree in memory stands if it belongs to this path and either holds unsaved changes, or
    // still matches the file's identity and ReadAgain does not call for another read. An
    // unreadable store with nothing pending fails this test, so each call tries the file again.
    if (loaded_ && path == path_ &&
        (dirty_ || (!unreadable_ && SameState(IdentityOfPath(path), identity_) && !ReadAgain(identity_, readAt_, WallClockNs()))))
      return;
    // Reached with pending changes when the path has moved: loading now would discard them, so the
    // old tree and path_ stay in use.
    if (loaded_ && dirty_) return;
    Load(path);
  }

  // Saves unless a batch is open. ERROR_CANTWRITE keeps the change pending.
  LONG Changed() {
    dirty_ = true;
    if (batchDepth > 0) return ERROR_SUCCESS;
    return Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
  }

  // A call that changed nothing still writes what an earlier failed write left pending.
  LONG Unchanged() {
    if (!dirty_ || batchDepth > 0) return ERROR_SUCCESS;
    return Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
  }

  // Writes the whole tree whatever batchDepth says, and counts a clean store as success. Each
  // failure returns before dirty_ is cleared, so the changes stay in memory for a later attempt.
  bool Save() {
    if (!dirty_) return true;
    if (unreadable_) return false;  // never overwrite a store we could not read
    std::string folder = ParentFolder(path_);
    if (!CreateFolderTree(folder, 0700)) return false;
    FileLock lock(path_ + ".lock");
    if (badLines_ > 0 && !damagedKept_) {
      // Keep the damaged original beside the store before the rewrite drops its bad lines.
      // An earlier damaged copy is never overwritten: this one gets a name of its own.
      for (int i = 0; i < 100 && !damagedKept_; ++i) {
        std::string name = path_ + ".damaged" + (i == 0 ? std::string() : "-" + std::to_string(i));
        damagedKept_ = CopyFilePath(path_, name, false);
      }
      if (!damagedKept_) return false;
    }
    const std::int64_t writtenAt = WallClockNs();
    if (!ReplaceFileAtomically(path_, settings::SerializeTree(tree))) return false;
    dirty_ = false;
    identity_ = IdentityOfPath(path_);
    readAt_ = writtenAt;
    return true;
  }

  void Reset() {
    if (dirty_) Save();
    loaded_ = false;
    dirty_ = false;
    tree.clear();
  }

  RegKey* Find(const std::string& path) {
    auto it = tree.find(FoldName(path));
    return it == tree.end() ? nullptr : &it->second;
  }

  bool HasChildren(const std::string& path) {
    std::string prefix = path.empty() ? std::string() : FoldName(path) + "\\";
    // For the root the prefix is empty, and upper_bound steps over the root's own entry, whose key
    // is the empty string; whatever follows is a descendant.
    auto it = tree.upper_bound(prefix);
    if (prefix.empty()) return it != tree.end();
    return it != tree.end() && it->first.compare(0, prefix.size(), prefix) == 0;
  }

  // The index-th direct child's name, or null past the end.
  const RegKey* Child(const std::string& path, DWORD index) {
    std::string prefix = path.empty() ? std::string() : FoldName(path) + "\\";
    DWORD n = 0;
    for (auto it = tree.lower_bound(prefix); it != tree.end(); ++it) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      std::string_view rest = std::string_view(it->first).substr(prefix.size());
      // An empty rest is the root's own entry, and a backslash in it marks a deeper descendant.
      // With prefix "a\", the key "a\b" is counted and "a\b\c" is passed over.
      if (rest.empty() || rest.find('\\') != std::string_view::npos) continue;
      if (n++ == index) return &it->second;
    }
    return nullptr;
  }

  // The key itself lies outside the run of its descendants, since "a" does not start with "a\", so
  // it is erased separately when includeSelf is set. The root entry is kept in either case.
  void EraseTree(const std::string& path, bool includeSelf) {
    std::string folded = FoldName(path);
    std::string prefix = folded.empty() ? std::string() : folded + "\\";
    for (auto it = tree.lower_bound(prefix); it != tree.end();) {
      if (it->first.compare(0, prefix.size(), prefix) != 0) break;
      if (it->first.empty()) {
        ++it;
        continue;
      }
      it = tree.erase(it);
    }
    if (includeSelf && !folded.empty()) tree.erase(folded);
  }

 private:
  // An advisory lock so two instances do not interleave their rewrites.
  struct FileLock {
    int fd = -1;
    explicit FileLock(const std::string& path) {
      // The lock is on a separate file because the store itself is replaced on each save, and a
      // lock on the old file would not hold back an instance that opens the new one. flock waits
      // until the current holder lets go; closing the descriptor releases it.
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd >= 0) ::flock(fd, LOCK_EX);
    }
    ~FileLock() {
      if (fd >= 0) ::close(fd);
    }
  };

  void Load(const std::string& path) {
    path_ = path;
    tree.clear();
    badLines_ = 0;
    damagedKept_ = false;
    unreadable_ = false;
    // Taken before the read: if another instance replaces the file in between, the recorded
    // identity is the older one, and the next Refresh sees a mismatch and loads again.
    identity_ = IdentityOfPath(path);
    readAt_ = WallClockNs();
    std::string text;
    // A missing file is simply an empty store that may be written; a file that exists but cannot
    // be read is what blocks saving.
    if (identity_.exists && !ReadWholeFile(path, text, kMaxStoreBytes)) unreadable_ = true;
    tree = settings::ParseTree(text, badLines_);
    loaded_ = true;
    dirty_ = false;
  }

  void FlushAtExit() {
    std::lock_guard lock(mutex);
    batchDepth = 0;
    if (dirty_) Save();
  }

  std::string path_;
  FileIdentity identity_;
  std::int64_t readAt_ = 0;  // when the tree was read or written (WallClockNs)
  bool loaded_ = false;
  bool dirty_ = false;
  bool unreadable_ = false;
  bool damagedKept_ = false;
  int badLines_ = 0;
  ULONG_PTR serial_ = 0;

 public:
  // Key handles end in 0xC and are never reused; the predefined roots are far below them.
  HKEY NewHandle(const std::string& path) {
    // The first handle is 0x200000000 + 0x10 + 0xC = 0x20000001C and the next 0x20000002C. Steps
    // of 16 keep the last hex digit at C.
    ULONG_PTR h = 0x200000000ULL + ((++serial_) << 4) + 0xC;
    handles[h] = path;
    return reinterpret_cast<HKEY>(h);
  }
};

// Accepts the seven values 0x80000000 to 0x80000006. PathOf gives each of them the empty path, so
// the predefined roots share one tree, and the same subkey name under two roots is the same key.
bool IsRoot(HKEY key) {
  auto v = reinterpret_cast<ULONG_PTR>(key);
  return v >= 0x80000000u && v <= 0x80000006u;
}

// The path a key handle names; false for a bad handle.
bool PathOf(Store& s, HKEY key, std::string& path) {
  if (IsRoot(key)) {
    path.clear();
    return true;
  }
  auto it = s.handles.find(reinterpret_cast<ULONG_PTR>(key));
  if (it == s.handles.end()) return false;
  path = it->second;
  return true;
}

std::string ToUtf8(LPCSTR text) { return text ? ConvertText(CP_ACP, CP_UTF8, text) : std::string(); }
std::string FromUtf8(std::string_view text) { return ConvertText(CP_UTF8, CP_ACP, text); }

std::string JoinKey(const std::string& base, LPCSTR sub) {
  std::string rest = settings::NormalizeKeyPath(ToUtf8(sub));
  if (base.empty()) return rest;
  if (rest.empty()) return base;
  return base + "\\" + rest;
}

// Looks the handle's key up: ERROR_INVALID_HANDLE or ERROR_KEY_DELETED when it is gone.
LONG KeyOf(Store& s, HKEY key, RegKey*& out) {
  std::string path;
  if (!PathOf(s, key, path)) return ERROR_INVALID_HANDLE;
  s.Refresh();
  out = path.empty() ? &settings::EnsureKey(s.tree, "") : s.Find(path);
  return out ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

RegValue* FindValue(RegKey& key, LPCSTR name) {
  std::string folded = FoldName(ToUtf8(name));
  for (RegValue& v : key.values)
    if (FoldName(v.name) == folded) return &v;
  return nullptr;
}

// The value as the caller sees it: text in the active page with its NUL.
std::string ExternalData(const RegValue& v) {
  if (!IsTextType(v.type)) return v.data;
  std::string out = FromUtf8(v.data);
  // A REG_SZ held as the 3 bytes "abc" comes out as 4. For REG_MULTI_SZ this is the NUL that
  // SetValue took off: a, NUL, b, NUL, NUL is held as 4 bytes and returned as 5.
  out.push_back('\0');
  return out;
}

// The size check counts the NUL but the returned length does not: "abc" needs *nameSize of at
// least 4 and sets it to 3. If the buffer is too small, *nameSize is left as it was.
LONG CopyOutName(const std::string& utf8, LPSTR name, LPDWORD nameSize) {
  std::string text = FromUtf8(utf8);
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  if (text.size() + 1 > *nameSize) {
    return ERROR_MORE_DATA;
  }
  std::memcpy(name, text.data(), text.size());
  name[text.size()] = '\0';
  *nameSize = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// Without a buffer this is a size query, and with neither pointer it just confirms that the value
// exists. A short buffer gets nothing copied: for 4 bytes of data and *size 2, *size becomes 4 and
// the result is ERROR_MORE_DATA.
LONG CopyOutData(const std::string& data, LPBYTE out, LPDWORD size) {
  if (!size) return out ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (!out) {
    *size = static_cast<DWORD>(data.size());
    return ERROR_SUCCESS;
  }
  if (data.size() > *size) {
    *size = static_cast<DWORD>(data.size());
    return ERROR_MORE_DATA;
  }
  std::memcpy(out, data.data(), data.size());
  *size = static_cast<DWORD>(data.size());
  return ERROR_SUCCESS;
}

// The empty path names the root and counts as existing. A new key whose save fails gets no handle,
// though it stays in the tree as a pending change. The handle records the spelling found in the
// tree, which may differ from the caller's.
LONG OpenOrCreate(HKEY key, LPCSTR subKey, PHKEY result, bool create, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  std::string base;
  if (!PathOf(s, key, base)) return ERROR_INVALID_HANDLE;
  s.Refresh();
  // A handle can outlive its key; without this test, creating a subkey would bring the deleted
  // parent back.
  if (!base.empty() && !s.Find(base)) return ERROR_KEY_DELETED;
  std::string path = JoinKey(base, subKey);
  LONG rc = ERROR_SUCCESS;
  if (!s.Find(path) && !path.empty()) {
    if (!create) return ERROR_FILE_NOT_FOUND;
    settings::EnsureKey(s.tree, path);
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
    rc = s.Changed();
    if (rc != ERROR_SUCCESS) return rc;
  } else if (disposition) {
    *disposition = REG_OPENED_EXISTING_KEY;
  }
  *result = s.NewHandle(s.Find(path) ? s.Find(path)->path : path);
  return rc;
}

}  // namespace

std::string SettingsFilePath() { return JoinPath(ConfigFolder(), "settings.ini"); }

bool FlushSettings() {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  return s.Save();
}

void ReloadSettingsForTest() {
  ForgetKnownProfiles();
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  s.Reset();
}

SettingsBatch::SettingsBatch() {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  ++s.batchDepth;
  BeginProfileBatch();
}

// With nested batches, the store is written when the count returns to 0. The result of that save
// is dropped here, so a caller who needs to know it calls Commit first.
SettingsBatch::~SettingsBatch() {
  EndProfileBatch();
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  if (--s.batchDepth == 0) s.Save();
}

void SettingsBatch::AbandonProfileChanges() { AbandonProfileBatch(); }

// Writes both halves now and leaves the batch open. Save stands to the left of && so that the
// store is written even when the profile commit has failed.
bool SettingsBatch::Commit() {
  const bool profiles = CommitProfileBatch();
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  return s.Save() && profiles;
}

}  // namespace sys

using sys::Store;

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  return sys::OpenOrCreate(key, subKey, result, false, nullptr);
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return sys::OpenOrCreate(key, subKey, result, false, nullptr); }

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
  return sys::OpenOrCreate(key, subKey, result, true, disposition);
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return sys::OpenOrCreate(key, subKey, result, true, nullptr); }

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  sys::settings::RegKey* k;
  if (LONG rc = sys::KeyOf(s, key, k); rc != ERROR_SUCCESS) return rc;
  sys::settings::RegValue* v = sys::FindValue(*k, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  if (type) *type = v->type;
  return sys::CopyOutData(sys::ExternalData(*v), data, dataSize);
}

namespace sys {
namespace {

// Sets a value of the key at `path` (made with its parents when `create`); one write at most.
LONG SetValue(const std::string* path, HKEY key, LPCSTR valueName, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize > 0) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && dataSize != 4) return ERROR_INVALID_PARAMETER;
  std::string bytes(reinterpret_cast<const char*>(data ? data : reinterpret_cast<const BYTE*>("")), dataSize);
  // Text ends at its first NUL: "ab", NUL, "cd" keeps "ab". Without a NUL, find gives npos and the
  // whole text is kept.
  if (type == REG_SZ || type == REG_EXPAND_SZ) bytes = bytes.substr(0, bytes.find('\0'));
  if (IsTextType(type)) {
    // The inner NULs separate the strings, so just one closing NUL is removed.
    if (type == REG_MULTI_SZ && !bytes.empty() && bytes.back() == '\0') bytes.pop_back();
    bytes = ConvertText(CP_ACP, CP_UTF8, bytes);
  }
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  settings::RegKey* k;
  if (path) {
    std::string base;
    if (!PathOf(s, key, base)) return ERROR_INVALID_HANDLE;
    s.Refresh();
    if (!base.empty() && !s.Find(base)) return ERROR_KEY_DELETED;
    k = &settings::EnsureKey(s.tree, *path);
  } else if (LONG rc = KeyOf(s, key, k); rc != ERROR_SUCCESS) {
    return rc;
  }
  settings::RegValue* v = FindValue(*k, valueName);
  if (v && v->type == type && v->data == bytes) return s.Unchanged();
  if (!v) {
    // push_back may move the elements, so v is taken afresh from the vector. The spelling given
    // here lasts: later sets that match it when folded change the type and data but not the name.
    k->values.push_back({ToUtf8(valueName), type, {}});
    v = &k->values.back();
  }
  v->type = type;
  v->data = std::move(bytes);
  return s.Changed();
}

}  // namespace
}  // namespace sys

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  return sys::SetValue(nullptr, key, valueName, type, data, dataSize);
}

LONG RegSetKeyValueA(HKEY key, LPCSTR subKey, LPCSTR valueName, DWORD type, const void* data, DWORD dataSize) {
  Store& s = Store::Instance();
  std::string path;
  {
    // This scope releases the mutex before SetValue locks it again; std::mutex is not recursive,
    // so holding it across the call would deadlock.
    std::lock_guard lock(s.mutex);
    if (!sys::PathOf(s, key, path)) return ERROR_INVALID_HANDLE;
  }
  path = sys::JoinKey(path, subKey);
  return sys::SetValue(&path, key, valueName, type, static_cast<const BYTE*>(data), dataSize);
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  sys::settings::RegKey* k;
  if (LONG rc = sys::KeyOf(s, key, k); rc != ERROR_SUCCESS) return rc;
  sys::settings::RegValue* v = sys::FindValue(*k, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // The pointer difference is the element's index. Later values move down by one, which matters to
  // a caller that deletes while enumerating.
  k->values.erase(k->values.begin() + (v - k->values.data()));
  return s.Changed();
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  std::string base;
  if (!sys::PathOf(s, key, base)) return ERROR_INVALID_HANDLE;
  s.Refresh();
  std::string path = sys::JoinKey(base, subKey);
  if (path.empty() || path == base) return ERROR_ACCESS_DENIED;
  if (!s.Find(path)) return ERROR_FILE_NOT_FOUND;
  // Erasing just this entry would leave its children in the tree without a parent; RegDeleteTreeA
  // is the call that removes both.
  if (s.HasChildren(path)) return ERROR_ACCESS_DENIED;
  s.tree.erase(sys::FoldName(path));
  return s.Changed();
}

LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  std::string base;
  if (!sys::PathOf(s, key, base)) return ERROR_INVALID_HANDLE;
  s.Refresh();
  std::string path = sys::JoinKey(base, subKey);
  if (!path.empty() && !s.Find(path)) return ERROR_FILE_NOT_FOUND;
  // False for a null or empty subKey: the handle's own key then keeps its place and loses its
  // subkeys and values.
  bool self = subKey && *subKey && path != base;
  s.EraseTree(path, self);
  if (!self) {
    if (sys::settings::RegKey* k = path.empty() ? &sys::settings::EnsureKey(s.tree, "") : s.Find(path)) k->values.clear();
  }
  return s.Changed();
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                   LPFILETIME lastWrite) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  sys::settings::RegKey* k;
  if (LONG rc = sys::KeyOf(s, key, k); rc != ERROR_SUCCESS) return rc;
  const sys::settings::RegKey* child = s.Child(k->path, index);
  if (!child) return ERROR_NO_MORE_ITEMS;
  std::size_t slash = child->path.rfind('\\');
  std::string leaf = slash == std::string::npos ? child->path : child->path.substr(slash + 1);
  if (keyClass && classSize && *classSize > 0) keyClass[0] = '\0';
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return sys::CopyOutName(leaf, name, nameSize);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  sys::settings::RegKey* k;
  if (LONG rc = sys::KeyOf(s, key, k); rc != ERROR_SUCCESS) return rc;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const sys::settings::RegValue& v = k->values[index];
  // Returning here leaves type and data untouched. If the data buffer is the one too small,
  // *nameSize already holds the name's length, so the caller must set it back to the buffer size
  // before trying again.
  if (LONG rc = sys::CopyOutName(v.name, name, nameSize); rc != ERROR_SUCCESS) return rc;
  if (type) *type = v.type;
  return sys::CopyOutData(sys::ExternalData(v), data, dataSize);
}

LONG RegCloseKey(HKEY key) {
  if (sys::IsRoot(key)) return ERROR_SUCCESS;
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  return s.handles.erase(reinterpret_cast<ULONG_PTR>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
  Store& s = Store::Instance();
  std::lock_guard lock(s.mutex);
  std::string path;
  if (!sys::PathOf(s, key, path)) return ERROR_INVALID_HANDLE;
  // The handle is checked but does not narrow the write: the whole store is saved, even during a
  // batch.
  return s.Save() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}
