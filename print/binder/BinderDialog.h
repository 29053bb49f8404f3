// The ring-binder print command (2028 of the week and month views) and its dialog (template 211):
// the range, one offset pair per page of the spread, four fonts, the printer and a preview.
#pragma once

#include "platform/win/Windows.h"
#include "print/binder/BinderSettings.h"

namespace print::binder {

INT_PTR CALLBACK PrintBinderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Week spreads in the week view (0x3000), month spreads otherwise. 1 when pages were printed.
int RunBinderPrintIn(HWND owner, bool weekSpreads);

// Shared with the calendar view print dialog (template 210), whose date fields and offset boxes
// carry the same ids: boxes 105 to 108 get two decimals and +-width / +-height of the printable
// area; a date field in error (101 or 102) shows its message and takes the focus.
void SetBinderOffsetRanges(HWND dialog);
void ShowBinderFieldError(HWND dialog, int control);
// 0, or the control in error.
int StoreBinderDialog(HWND dialog, BinderPrintSettings& settings);

}  // namespace print::binder
