// Dropped files as the shell hands them over: a block holding the paths, read back with
// DragQueryFileA and released with DragFinish.
#pragma once

#include "platform/sys/WinTypes.h"

#include <string>
#include <vector>

HALVERN_DECLARE_HANDLE(HDROP);

// With index 0xFFFFFFFF the number of files; else the length of that file's path (without the
// zero), copied into `file` when given (cut to `size` - 1 bytes).
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
void DragFinish(HDROP drop);

namespace hv {
// A drop handle holding `paths` (UTF-8); DragFinish frees it.
HDROP MakeDropHandle(const std::vector<std::string>& paths);
}  // namespace hv
