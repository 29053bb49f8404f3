// Loading resources by module handle and numeric id. The handle is the one LoadLibraryA returned
// for "uitext.dll"; any other handle finds nothing.
#pragma once

#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceTypes.h"
#include "platform/sys/WinTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

HALVERN_DECLARE_HANDLE(HRSRC);

// Resource types for FindResourceA.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCEA(12)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// Copies string `id`, in the active code page, into buf: at most cch - 1 bytes and a terminating
// NUL, cut before a character that would not fit whole. Returns the bytes copied without the NUL;
// 0 (with an empty buf when cch > 0) when the string or the module is missing, or when buf is null
// or cch < 1.
int LoadStringA(HINSTANCE instance, UINT id, LPSTR buf, int cch);

// Raw access. `name` is MAKEINTRESOURCEA(id) or "#id". The bytes are: the UTF-8 text of a string
// (RT_STRING finds one string by its own id), the PNG of a bitmap, icon or cursor (RT_GROUP_ICON
// and RT_GROUP_CURSOR find the same), the bytes of a data block (RT_RCDATA), and the library's own
// encoding for menus, dialogs and accelerator tables (use the template loaders for those).
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
// Resources live as long as their module; there is nothing to free. Returns FALSE, as documented.
BOOL FreeResource(HGLOBAL data);

namespace sys {

class ResourceLibrary;

// The resource library behind a module handle, or null.
const ResourceLibrary* ResourceLibraryOf(HINSTANCE instance);

// The id in a resource name: MAKEINTRESOURCEA(id) or the text "#id". False for other names.
bool ResourceIdFromName(LPCSTR name, UINT& id);

bool ResourceExists(HINSTANCE instance, ResourceKind kind, UINT id);
bool ResourceStringExists(HINSTANCE instance, UINT id);
// The whole string in the active code page; "" when it is missing. (Menus, dialogs and
// ResourceLibrary::String give UTF-8 whatever the code page.)
std::string LoadResourceString(HINSTANCE instance, UINT id);

std::optional<MenuTemplate> LoadMenuTemplate(HINSTANCE instance, UINT id);
std::optional<AccelTemplate> LoadAccelTemplate(HINSTANCE instance, UINT id);
std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE instance, UINT id);
// kind is Bitmap, Icon or Cursor.
std::optional<ImageResource> LoadImageResource(HINSTANCE instance, ResourceKind kind, UINT id);
std::optional<std::vector<std::uint8_t>> LoadDataResource(HINSTANCE instance, UINT id);

}  // namespace sys
