// The labels dialog's options: the label options (template 3001) and the envelope options
// (3002), written to the settings at OK.
#pragma once

#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

namespace labels {

struct LabelJob;

INT_PTR CALLBACK LbDlg6Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK LbDlg7Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The options dialog of the job's mode; nonzero after OK.
INT_PTR RunLabelOptions(HWND owner, LabelJob& job);

// List 630: the card file's order, then each field the card layout's field lists use, once;
// every item keeps its field number (-1 for the card file's order).
void FillSortFieldList(HWND dialog, const LabelJob& job);
int SelectedSortField(HWND dialog);
void DrawOptionPicture(HWND dialog, const DRAWITEMSTRUCT& item, int chosen);

}  // namespace labels
