#include "platform/sys/Modules.h"
#include "platform/sys/ModuleQuery.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sys/CodePage.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Paths.h"

namespace {

// The program's own handle (what hInstance holds); never in the table of loaded modules.
const HMODULE kProgramModule = reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x400000));

struct Loaded {
  std::string key;   // built-in: folded name; plug-in: canonical path
  std::string path;  // reported by GetModuleFileNameA
  std::unique_ptr<sys::ModuleImage> image;
  void* shared = nullptr;  // dlopen handle for a plug-in
  unsigned refs = 0;
};

struct ModuleTable {
  std::recursive_mutex mutex;
  std::map<std::string, sys::ModuleLoader> builtins;  // by folded name with extension
  std::map<ULONG_PTR, Loaded> loaded;
  ULONG_PTR serial = 0;

  // Handles end in 0xA and are never reused, so a freed module's handle stays invalid.
  HMODULE NewHandle() { return reinterpret_cast<HMODULE>(((++serial) << 8) | 0x1000000000A); }

  // The loaded module, or null with ERROR_INVALID_HANDLE.
  Loaded* Find(HMODULE h) {
    auto it = loaded.find(reinterpret_cast<ULONG_PTR>(h));
    if (it != loaded.end()) return &it->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HMODULE FindByKey(const std::string& key) {
    for (auto& [h, m] : loaded)
      if (m.key == key) return reinterpret_cast<HMODULE>(h);
    return nullptr;
  }
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable;  // lives past static destructors that free modules
  return *table;
}

// "UiText" and "uitext.dll" are one module: folded, with ".dll" added when there is no extension.
std::string BuiltinKey(std::string name) {
  name = sys::FoldCaseUtf8(name);
  if (sys::ExtensionPart(name).empty()) name += ".dll";
  return name;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The plug-in's path inside the install folder, or "" when it is elsewhere or missing.
std::string PluginPath(const std::string& name) {
  std::string install = sys::InstallFolder();
  std::vector<std::string> candidates;
  if (sys::IsAbsolutePath(name)) {
    candidates.push_back(name);
  } else {
    if (name.find('/') != std::string::npos) return {};  // only bare names go to the install folder
    candidates.push_back(sys::JoinPath(install, name));
    // A name given with the platform's ".dll" also finds the shared object of that stem.
    std::string stem = sys::StemPart(name);
    if (sys::FoldCaseUtf8(sys::ExtensionPart(name)) == ".dll") {
      candidates.push_back(sys::JoinPath(install, stem + ".so"));
      candidates.push_back(sys::JoinPath(install, "lib" + stem + ".so"));
    }
  }
  for (const std::string& c : candidates) {
    std::string resolved = sys::CanonicalPath(c);
    if (!sys::IsInsideFolder(resolved, install) || sys::SamePath(resolved, install)) continue;
    if (IsRegularFile(resolved)) return resolved;
  }
  return {};
}

}  // namespace

namespace sys {

void RegisterBuiltinModule(const char* name, ModuleLoader loader) {
  if (!name || !*name || !loader) return;
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.builtins[BuiltinKey(name)] = std::move(loader);
}

void UnregisterBuiltinModule(const char* name) {
  if (!name) return;
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.builtins.erase(BuiltinKey(name));
}

bool IsBuiltinModule(const char* name) {
  if (!name || !*name) return false;
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.builtins.count(BuiltinKey(name)) != 0;
}

ModuleImage* GetModuleImage(HMODULE module) {
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  Loaded* m = t.Find(module);
  if (!m) return nullptr;
  return m->image.get();
}

}  // namespace sys

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ModuleTable& t = Table();
  // Recursive: a loader may itself load the modules it depends on.
  std::lock_guard lock(t.mutex);
  std::string text = name;
  // A built-in module stands in the install folder: its full path there names it too.
  if (sys::IsAbsolutePath(text) && sys::SamePath(sys::ParentFolder(text), sys::InstallFolder()))
    text = sys::FileNamePart(text);
  std::string key = BuiltinKey(text);
  if (auto it = t.builtins.find(key); it != t.builtins.end()) {
    if (HMODULE h = t.FindByKey(key)) {
      ++t.Find(h)->refs;
      return h;
    }
    sys::ModuleLoader loader = it->second;  // a copy: the loader may re-register
    SetLastError(ERROR_SUCCESS);
    std::unique_ptr<sys::ModuleImage> image = loader();
    if (!image) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    HMODULE h = t.NewHandle();
    Loaded& m = t.loaded[reinterpret_cast<ULONG_PTR>(h)];
    m.key = key;
    m.path = sys::JoinPath(sys::InstallFolder(), sys::FileNamePart(text));
    m.image = std::move(image);
    m.refs = 1;
    return h;
  }
  std::string path = PluginPath(text);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (HMODULE h = t.FindByKey(path)) {
    ++t.Find(h)->refs;
    return h;
  }
  void* shared = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!shared) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  HMODULE h = t.NewHandle();
  Loaded& m = t.loaded[reinterpret_cast<ULONG_PTR>(h)];
  m.key = path;
  m.path = path;
  m.shared = shared;
  m.refs = 1;
  return h;
}

BOOL FreeLibrary(HMODULE module) {
  if (module == kProgramModule) return TRUE;
  ModuleTable& t = Table();
  std::unique_ptr<sys::ModuleImage> doomed;
  void* shared = nullptr;
  {
    std::lock_guard lock(t.mutex);
    Loaded* m = t.Find(module);
    if (!m) return FALSE;
    if (--m->refs > 0) return TRUE;
    doomed = std::move(m->image);
    shared = m->shared;
    t.loaded.erase(reinterpret_cast<ULONG_PTR>(module));
  }
  // The image goes outside the lock: its destructor may free the modules it loaded.
  doomed.reset();
  if (shared) ::dlclose(shared);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  Loaded* m = t.Find(module);
  if (!m) return nullptr;
  FARPROC proc = nullptr;
  if (m->image) {
    proc = m->image->FindExport(name);
  } else if (m->shared && !IS_INTRESOURCE(name)) {
    proc = reinterpret_cast<FARPROC>(::dlsym(m->shared, name));
  }
  if (!proc) SetLastError(ERROR_PROC_NOT_FOUND);
  return proc;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  if (!name) return kProgramModule;
  ModuleTable& t = Table();
  std::lock_guard lock(t.mutex);
  std::string key = BuiltinKey(name);
  if (t.builtins.count(key)) {
    if (HMODULE h = t.FindByKey(key)) return h;
  } else if (std::string path = PluginPath(name); !path.empty()) {
    if (HMODULE h = t.FindByKey(path)) return h;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string path;
  if (!module || module == kProgramModule) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf);
    if (n <= 0) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return 0;
    }
    path.assign(buf, static_cast<std::size_t>(n));
  } else {
    ModuleTable& t = Table();
    std::lock_guard lock(t.mutex);
    Loaded* m = t.Find(module);
    if (!m) return 0;
    path = m->path;
  }
  DWORD n = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  if (n < path.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return n;
}
