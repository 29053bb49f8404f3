// Module loading over a table of modules the program provides itself ("built-in" modules, such
// as the resource library), plus optional plug-in modules: shared objects loaded by absolute
// path from the install folder only, and only when present. A missing module is a normal null
// result (ERROR_MOD_NOT_FOUND), never an error message.
#pragma once

#include <functional>
#include <memory>

#include "platform/sys/WinTypes.h"

namespace sys {

// What a loaded built-in module is: its exports by name (or by ordinal, passed as an integer
// resource name, see IS_INTRESOURCE). Resource modules derive from it and add their loaders.
class ModuleImage {
 public:
  virtual ~ModuleImage() = default;
  // The export's address, or null when the module has none of that name.
  virtual FARPROC FindExport(const char* name) { (void)name; return nullptr; }
};

using ModuleLoader = std::function<std::unique_ptr<ModuleImage>()>;

// Registers (or replaces) a built-in module. Names compare without case; "name" and
// "name.dll" are the same module. The loader runs on the first LoadLibraryA and may fail by
// returning null (LoadLibraryA then returns null too).
void RegisterBuiltinModule(const char* name, ModuleLoader loader);
// Forgets a registration (for tests); modules already loaded stay loaded.
void UnregisterBuiltinModule(const char* name);
// The image of a loaded built-in module; null for plug-ins and bad handles.
ModuleImage* GetModuleImage(HMODULE module);

}  // namespace sys

// Loads (or adds a reference to) a module. Null when it is not built in and not a plug-in
// present in the install folder, when its loader fails, or when a path outside the install
// folder is given.
HMODULE LoadLibraryA(LPCSTR name);
// Drops a reference; the module is unloaded with the last one. FALSE for a bad handle.
BOOL FreeLibrary(HMODULE module);
// An export of a loaded module (by name, or by ordinal as MAKEINTRESOURCEA(n)).
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The handle of a module that is loaded (no reference added); null names the program itself.
HMODULE GetModuleHandleA(LPCSTR name);
// The module's file: the program for null or the program's handle, "<install folder>/<name>"
// for a built-in module, the shared object's path for a plug-in. Bytes copied without the NUL
// (cut to fit, NUL-terminated); 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
