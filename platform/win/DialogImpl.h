// Internal state of dialogs shared by the dialog manager's source files.
#pragma once

#include <QSize>

#include "platform/win/Dialogs.h"

namespace hv {

struct DialogState {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;
  bool ownFont = false;
  QSize baseUnits{6, 13};
  HWND savedFocus = nullptr;
  int defId = IDOK;
  HWND ownerToEnable = nullptr;  // a modal dialog's owner, disabled by the modal loop
};

DialogState* FindDialogState(HWND dlg);
DialogState& DialogStateFor(HWND dlg);
void EraseDialogState(HWND dlg);
// The dialog that holds a control: its nearest ancestor that is not a child dialog page
// (DS_CONTROL pages pass their keys to the dialog around them).
HWND DialogOf(HWND hwnd);
// Moves the focus to a control as the dialog manager does: an edit's text is selected.
void SetDialogFocus(HWND dlg, HWND ctl);
void RegisterDialogClass();
// The base units of a font: average character width and height in pixels.
QSize BaseUnitsOf(HFONT font);

}  // namespace hv
