// The custom sheet dialog (template 3003): the measurements, rows, columns and sheet type of
// the current label format with the sheet's picture, a test print, and OK saving the format
// under a name (template 3009). Cancel puts the format back as it was.
#pragma once

#include "platform/win/Windows.h"

namespace labels {

INT_PTR CALLBACK LbDlg3Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The tip box (template 3008): what the measures are and how to check them; any command ends it.
INT_PTR CALLBACK LbDlg3TipProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LbSaveDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// List item to sheet type (0-5 → 1, 2, 5, 3, 6, 4) and back.
int SheetTypeFromList(int item);
int SheetTypeListIndex(int sheetType);

}  // namespace labels
