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
// The checks every common dialog makes of its record; false (with the extended error) to refuse.
bool CheckCommonDialogRecord(bool sizeOk, bool hookMissing);
// Creates the dialog from `tpl` as a pop-up of the owner's top-level window and runs it modally;
// -1 (with CDERR_DIALOGFAILURE) when it cannot be made.
INT_PTR RunCommonDialog(HWND owner, const sys::DialogTemplate& tpl, HINSTANCE inst, DLGPROC proc, LPARAM param);

}  // namespace hv
