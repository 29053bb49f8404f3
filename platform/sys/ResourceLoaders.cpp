#include "platform/sys/ResourceLoaders.h"

#include "platform/sys/ResourceLibrary.h"

#include <cstring>

namespace {

// Linking any loader registers the resource module, so LoadLibraryA("uitext.dll") finds it.
const bool kRegistered = (sys::RegisterResourceModule(), true);

using sys::ResourceKind;

// A resource handle names the kind and id; the module handle passed with it finds the library,
// so a handle outliving its module finds nothing instead of dangling.
HRSRC MakeResourceHandle(ResourceKind kind, UINT id) {
  return reinterpret_cast<HRSRC>((static_cast<ULONG_PTR>(kind) << 16) | id);
}

bool SplitResourceHandle(HRSRC handle, ResourceKind& kind, UINT& id) {
  const auto v = reinterpret_cast<ULONG_PTR>(handle);
  const auto k = v >> 16;
  if (k < static_cast<ULONG_PTR>(ResourceKind::String) || k > static_cast<ULONG_PTR>(ResourceKind::Data)) return false;
  kind = static_cast<ResourceKind>(k);
  id = static_cast<UINT>(v & 0xFFFF);
  return true;
}

bool KindOfType(LPCSTR type, ResourceKind& kind) {
  UINT t = 0;
  if (!sys::ResourceIdFromName(type, t)) return false;
  switch (t) {
    case 1: case 12: kind = ResourceKind::Cursor; return true;
    case 2: kind = ResourceKind::Bitmap; return true;
    case 3: case 14: kind = ResourceKind::Icon; return true;
    case 4: kind = ResourceKind::Menu; return true;
    case 5: kind = ResourceKind::Dialog; return true;
    case 6: kind = ResourceKind::String; return true;
    case 9: kind = ResourceKind::Accelerators; return true;
    case 10: kind = ResourceKind::Data; return true;
    default: return false;
  }
}

}  // namespace

namespace sys {

const ResourceLibrary* ResourceLibraryOf(HINSTANCE instance) {
  (void)kRegistered;
  if (!instance) return nullptr;
  return dynamic_cast<const ResourceLibrary*>(GetModuleImage(instance));
}

bool ResourceIdFromName(LPCSTR name, UINT& id) {
  if (!name) return false;
  if (IS_INTRESOURCE(name)) {
    id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    return true;
  }
  if (name[0] != '#' || name[1] == '\0') return false;
  UINT v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || v > 0xFFFF) return false;
    v = v * 10 + static_cast<UINT>(*p - '0');
  }
  if (v > 0xFFFF) return false;
  id = v;
  return true;
}

bool ResourceExists(HINSTANCE instance, ResourceKind kind, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library && library->Contains(kind, id);
}

bool ResourceStringExists(HINSTANCE instance, UINT id) { return ResourceExists(instance, ResourceKind::String, id); }

std::string LoadResourceString(HINSTANCE instance, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library ? library->String(id).value_or(std::string()) : std::string();
}

std::optional<MenuTemplate> LoadMenuTemplate(HINSTANCE instance, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library ? library->Menu(id) : std::nullopt;
}

std::optional<AccelTemplate> LoadAccelTemplate(HINSTANCE instance, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library ? library->Accelerators(id) : std::nullopt;
}

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library ? library->Dialog(id) : std::nullopt;
}

std::optional<ImageResource> LoadImageResource(HINSTANCE instance, ResourceKind kind, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library ? library->Image(kind, id) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> LoadDataResource(HINSTANCE instance, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  return library ? library->Data(id) : std::nullopt;
}

}  // namespace sys

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buf, int cch) {
  if (!buf || cch < 1) return 0;
  buf[0] = '\0';
  const sys::ResourceLibrary* library = sys::ResourceLibraryOf(instance);
  const auto* entry = library ? library->Find(ResourceKind::String, id) : nullptr;
  if (!entry) return 0;
  const auto text = library->Payload(*entry);
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(cch - 1));
  // Back off to the start of a character when the cut falls inside one.
  while (n > 0 && n < text.size() && (text[n] & 0xC0) == 0x80) --n;
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  ResourceKind kind;
  UINT id = 0;
  if (!KindOfType(type, kind) || !sys::ResourceIdFromName(name, id)) return nullptr;
  return sys::ResourceExists(module, kind, id) ? MakeResourceHandle(kind, id) : nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  ResourceKind kind;
  UINT id = 0;
  const sys::ResourceLibrary* library = sys::ResourceLibraryOf(module);
  if (!library || !SplitResourceHandle(resource, kind, id)) return nullptr;
  const auto* entry = library->Find(kind, id);
  if (!entry) return nullptr;
  // An empty resource still gets a valid (non-null) address: the start of the library's payload area.
  return const_cast<std::uint8_t*>(library->Payload(*entry).data());
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  ResourceKind kind;
  UINT id = 0;
  const sys::ResourceLibrary* library = sys::ResourceLibraryOf(module);
  if (!library || !SplitResourceHandle(resource, kind, id)) return 0;
  const auto* entry = library->Find(kind, id);
  return entry ? static_cast<DWORD>(entry->size) : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
