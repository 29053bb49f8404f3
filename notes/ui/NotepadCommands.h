// The notes view's commands and the page state around them: committing the page, switching
// folders, the question to save, the clipboard and undo on the page's editors, and the queries
// the menus ask.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// 1 when the command was the notes view's (taken, or greyed and refused); 0 to let the main
// window handle it.
int NotepadCommand(UINT command, LPARAM lParam);

// The page stored into the notebook (0: writing failed and the message was shown).
int CommitCurrentPage();
// The same without the message: false when the page could not be written.
bool CommitCurrentPageQuietly();
// Makes folder `index` current; 0 when the page could not be stored.
int SwitchNoteFolder(int index, bool repaint);
// Ctrl+Page Up / Ctrl+Page Down: the previous or next folder tab (-1 or +1); 0 with a beep at
// either end or when the page could not be stored.
int StepFolder(int delta);
// Before the notes are closed: 0 to cancel, else the answer (6, 7, 9 or the preset).
int QuerySaveNotesInView(int preset);
// Cut (4101), Copy (4102), Paste (4103) on the focused rich edit; 1.
int DoEditClipboardCommand(UINT command);
// The blank-page check of the current folder.
void CheckEmptyFolderPage();

// Queries for the menus.
int GetNoteCount();
int GetFolderNoteCount();
bool IsBlankPageEmpty();
bool HasPageContent();
bool IsCurrentNoteMarked();
bool AnyNoteMarked(bool marked, bool wholeIndex);
bool CanUndoFocusedEdit();

}  // namespace notes
