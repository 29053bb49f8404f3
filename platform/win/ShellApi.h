// Dropped files as the shell hands them over: a block holding the paths, read back with
// DragQueryFileA and released with DragFinish.
#pragma once

#include "platform/sys/WinTypes.h"
#include "platform/win/WinUser.h"

#include <string>
#include <vector>

HALVERN_DECLARE_HANDLE(HDROP);

// With index 0xFFFFFFFF the number of files; else the length of that file's path (without the
// zero), copied into `file` when given (cut to `size` - 1 bytes).
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
void DragFinish(HDROP drop);

// The icons a file holds, 32 by 32 pixels. A PNG picture is a strip of square icons side by
// side; a program's icon is the one its desktop entry names (a PNG file, looked up in the
// icon theme folders when given by name). With index 0xFFFFFFFF the count (cast to HICON);
// else that icon (freed with DestroyIcon), or null when there is none.
HICON ExtractIconA(HINSTANCE instance, LPCSTR file, UINT index);

namespace hv {
// The PNG file of the desktop entry that starts `program` (an absolute path), or "".
std::string DesktopEntryIcon(const std::string& program);
}  // namespace hv

namespace hv {
// A drop handle holding `paths` (UTF-8); DragFinish frees it.
HDROP MakeDropHandle(const std::vector<std::string>& paths);
}  // namespace hv
