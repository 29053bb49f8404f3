// The two-sided options of the current label format (template 3004): the back side's margin
// exchanges and page order, and how the blocks of two-block sheets are bound.
#pragma once

#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

namespace labels {

INT_PTR CALLBACK LbDlg4Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Picture 593: two blocks with their binding edges for the chosen arrangement.
void DrawTwoSidedPicture(HWND dialog, const DRAWITEMSTRUCT& item);

}  // namespace labels
