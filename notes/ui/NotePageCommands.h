// Commands on the page as a whole or on the selection of its editors: a new blank page, marks,
// character and paragraph formats, line numbers.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

int NewNotePage();
int ToggleNoteMark();
int MarkFolderNotes(bool mark);
// A click on the mark area of a list row: the new marked state, 0 with a beep outside the folder.
int ToggleRowMark(int row);
// Commands 4133-4146, 4169-4171, 4173.
int NoteFormatCommand(UINT command);
// Paragraph field (PFM_ALIGNMENT, PFM_NUMBERING, PFM_OFFSET, PFM_STARTINDENT, PFM_RIGHTINDENT).
LRESULT SetParagraphFormat(HWND editor, DWORD field, LONG value);

}  // namespace notes
