// Shared parts of the common dialogs: their templates from the resource library, the hook that
// sees messages first, and the extended error.
#pragma once

#include <optional>

#include "platform/sys/ResourceTypes.h"
#include "platform/win/CommDlg.h"

namespace hv {

void SetCommDlgError(DWORD error);
// The resource library (for the standard templates and texts); null when it cannot be opened.
HINSTANCE CommonDialogResources();
// The standard template `id`, or the program's own when the flags ask for it.
std::optional<sys::DialogTemplate> CommonDialogTemplate(bool custom, HINSTANCE inst, LPCSTR name, UINT standardId);
std::string CommonDialogText(UINT id);

}  // namespace hv
