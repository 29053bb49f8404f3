// The print style dialog (template 2002): the date range, heading and footer, date and month
// calendar options, header pictures, margins, fonts and printer of one of the seven styles,
// edited in place; Preview shows the style as edited. And the picture box (template 2003).
#pragma once

#include <utility>

#include "glance/rules/GlancePrintStyle.h"
#include "platform/win/Windows.h"

namespace glance {

INT_PTR CALLBACK YearGlcPrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ViewDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 for OK (the caller prints), 0 for Cancel.
INT_PTR RunPrintStyleDialog(HWND owner, GlcPrintStyle& style);
// Two decimals and the page's size in inches as the margin fields' bounds.
void SetMarginLimits(HWND dialog);
// Button 141: the style's ten fonts through the print font box, one element at a time; the
// record keeps what the box applied even when it is cancelled.
void ChoosePrintStyleFonts(HWND dialog, GlcPrintStyle& style);
// The first and last string naming a style's font slots in the box (0, 0: none, the summary).
std::pair<UINT, UINT> StyleFontNames(std::uint16_t flags);
// The calendar date the dialog proposes its ranges from (tests set it; 0: the calendar's).
void SetPrintStyleDialogDate(TimeValue date);

}  // namespace glance
