// The print font box: the common font dialog with a list of page elements beside it, applying
// face, style and size to one element at a time (template 1543 and the hook FontHook).
#pragma once

#include <string>

#include "platform/win/CommDlg.h"

namespace print {

// The hook. lCustData of the CHOOSEFONT record is the array of LOGFONTs, one per element;
// nSizeMin and nSizeMax are the string ids of the first and the last element name.
UINT_PTR CALLBACK FontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void AppendComboSelection(HWND dialog, int comboId, std::string& text);
int ApplyFontChoice(HWND dialog, LOGFONTA* fonts);
void ShowElementFont(HWND dialog);
// The element's name of a list entry: everything before the separator, whole characters only.
std::string ElementNameOf(const std::string& entry, const std::string& separator);

}  // namespace print
