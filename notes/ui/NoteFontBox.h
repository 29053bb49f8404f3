// The font box of the page's editors (Format > Font): the selection's face, size, effects and
// colour chosen in the common font dialog and written back to the selection.
#pragma once

#include "platform/win/CommDlg.h"
#include "platform/win/Windows.h"

#include <functional>

namespace notes {

// Runs the font dialog for `editor`'s selection with `owner` as the dialog's owner. 1 when the
// dialog was cancelled, else the result of writing the chosen format.
int ChooseSelectionFont(HWND owner, HWND editor);

// What runs the dialog (ChooseFontA unless a test puts its own answer in place).
using FontBoxRunner = std::function<BOOL(CHOOSEFONTA&)>;
void SetFontBoxRunner(FontBoxRunner runner);

}  // namespace notes
