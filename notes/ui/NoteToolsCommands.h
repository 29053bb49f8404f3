// The notes view's tool commands: folder dialogs, the font box, the toolbar's menus, view
// toggles and statistics. The notepad command table asks these first.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// 1 when the command was taken here, 0 to leave it to the notepad command table.
int NoteToolsCommand(UINT command, LPARAM lParam);
// The format commands of the tools on `focus`, one of the page's editors; 1 when taken.
int NoteToolsFormatCommand(HWND focus, UINT command);

}  // namespace notes
