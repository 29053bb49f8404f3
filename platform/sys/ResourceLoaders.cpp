/*
 * Answers resource requests by module handle and id, in two styles. The template, image, data and
 * string loaders resolve the handle to its library and return values the caller owns. The raw
 * calls run in sequence: FindResourceA makes a handle, then LoadResource and SizeofResource take
 * it with the module and look the entry up again, since the handle holds no pointer. Both styles
 * treat a module that is not a resource library as one that has no resources.
 */
#include "platform/sys/ResourceLoaders.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/ResourceLibrary.h"

#include <cstring>

// Every program that links hv_sys asks the linker for this symbol (see resources/CMakeLists.txt), so
// this file is always linked and its initialiser registers "uitext.dll" before main runs.
extern "C" {
// A namespace-scope const has internal linkage in C++ unless it was declared extern first; without
// this line the linker could not find the symbol.
extern const int halvern_resource_module_anchor;
const int halvern_resource_module_anchor = 1;
}

namespace {

// The comma expression turns a call that returns nothing into an initialiser, which is what makes
// it run at start-up.
const bool kRegistered = (sys::RegisterResourceModule(), true);

using sys::ResourceKind;

// A resource handle names the kind and id; the module handle passed with it finds the library,
// so a handle outliving its module finds nothing instead of dangling.
HRSRC MakeResourceHandle(ResourceKind kind, UINT id) {
  // The id takes the low 16 bits and the kind the bits above: Bitmap (5) with id 300 gives
  // 0x5012C. Kinds start at 1, so even id 0 gives a non-null handle. The id must not exceed 0xFFFF
  // or it would alter the kind; ResourceIdFromName ensures that for FindResourceA.
  return reinterpret_cast<HRSRC>((static_cast<ULONG_PTR>(kind) << 16) | id);
}

bool SplitResourceHandle(HRSRC handle, ResourceKind& kind, UINT& id) {
  const auto v = reinterpret_cast<ULONG_PTR>(handle);
  const auto k = v >> 16;
  // The kinds run from 1 to 8 without gaps, so a range test is enough. A null handle gives kind 0
  // and is refused.
  if (k < static_cast<ULONG_PTR>(ResourceKind::String) || k > static_cast<ULONG_PTR>(ResourceKind::Data)) return false;
  kind = static_cast<ResourceKind>(k);
  id = static_cast<UINT>(v & 0xFFFF);
  return true;
}

// Maps the Win32 type numbers to the library's kinds, which are numbered differently: 2 is a
// bitmap here but Menu in ResourceKind. Types go through the same name parser as ids, so "#10"
// works like RT_RCDATA. On false, kind is left unset.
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
  if (!instance) return nullptr;
  // The cast gives null both for a null image and for a module of another class, so callers need
  // just one test.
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
    // Testing v before it grows keeps the product from overflowing: v is at most 65535 here, so
    // the result is at most 655359. "#65536" leaves the loop with 65536 and is refused by the test
    // below it.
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

// A missing string and a stored empty one both give ""; ResourceStringExists tells them apart.
std::string LoadResourceString(HINSTANCE instance, UINT id) {
  const ResourceLibrary* library = ResourceLibraryOf(instance);
  std::optional<std::string> text = library ? library->String(id) : std::nullopt;
  if (!text) return {};
  const UINT page = ActiveCodePage();
  return page == CP_UTF8 ? std::move(*text) : ConvertText(CP_UTF8, page, *text);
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
  const std::string text = sys::LoadResourceString(instance, id);
  const UINT page = sys::ActiveCodePage();
  const std::size_t room = static_cast<std::size_t>(cch - 1);
  // Whole characters of the active code page only.
  std::size_t n = 0;
  while (n < text.size()) {
    const std::size_t len = sys::CharLength(page, text.data() + n, text.size() - n);
    // n never exceeds room, so room - n cannot wrap round. With cch 4 room is 3: in UTF-8, "aé€"
    // copies 1 + 2 bytes, then the three-byte "€" no longer fits, and the result is 3. A length of
    // 0 also ends the loop, which could otherwise run forever.
    if (len == 0 || len > room - n) break;
    n += len;
  }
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

// Looks the entry up afresh, so a handle found in one module gives null in another that lacks the
// same kind and id. The address points into the library's own bytes, which callers must not write
// to or use after the module is gone.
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

// LoadResource has already returned the address, so there is nothing left to do; null passes
// through.
LPVOID LockResource(HGLOBAL data) { return data; }

// 0 means either an empty resource or a failed lookup. A string's size counts no NUL, because
// strings are stored without one.
DWORD SizeofResource(HMODULE module, HRSRC resource) {
  ResourceKind kind;
  UINT id = 0;
  const sys::ResourceLibrary* library = sys::ResourceLibraryOf(module);
  if (!library || !SplitResourceHandle(resource, kind, id)) return 0;
  const auto* entry = library->Find(kind, id);
  return entry ? static_cast<DWORD>(entry->size) : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
