// The Print Cards dialog (template 53): which cards, the layout, field names, fonts, printer and
// margins, with a preview. It leaves its choices in CardPrint().
#pragma once

#include "platform/win/Windows.h"

namespace print {

INT_PTR CALLBACK fnPrintCardNote(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 0: stored points and bold flags to printer heights and weights; 1: back. 0 without a printer.
int ConvertCardFonts(int direction);
// Reads the four margin boxes into the settings; true when they leave room on the paper.
bool CheckCardMargins(HWND dialog);
// The range spans the marked cards; 0 when none is marked.
int FindMarkedRange();
// The stored fonts of the card pages (points and flags), with the printer's font as default.
void LoadCardFonts();
void SaveCardFonts();

}  // namespace print
