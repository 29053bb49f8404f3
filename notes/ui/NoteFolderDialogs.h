// The folder dialogs of the notes view: add and rename (4502), delete (4503), file the note
// (4500), move notes (4504), go to a folder (4512) and reorder (4513), with the commands that
// run them. The editing dialogs work on a working copy of the folders applied on OK.
#pragma once

#include <vector>

#include "platform/win/Windows.h"

namespace notes {

INT_PTR CALLBACK FolderEditDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK FolderDeleteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK FileFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK MoveNoteDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK GotoFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ReorderFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Add (4050), delete (4051) and rename (4052) folders, file the note (4116), move notes (4113).
// `tabRow` preselects a folder's list row (-1: the current folder). 1 when something changed.
int FolderEditCommand(UINT command, int tabRow);
// Go to a folder (4126 with flag 1; 0 picks the target of imported files). 1 when one was shown.
int GoToFolderCommand(int flag);
// Makes the folder at list row `row` current.
int ShowFolderByPosition(int row, bool repaint);
// Reorder folders (4124). 1 when a new order was applied.
int ReorderFoldersCommand();
// The current note dragged onto the tab of folder `folder`: moved there, or copied with `copy`
// (Ctrl held). 1 when done.
int DropCurrentNoteOnFolder(int folder, bool copy);
// The notes at `positions` (the list's selection, ascending) dragged onto a folder's tab: moved
// there, or copied with `copy`; with no positions, the current note. 1 when done.
int DropNotesOnFolder(int folder, bool copy, const std::vector<int>& positions);
// The scope the move dialog chose (350-353), read by the move that follows it.
int NotesCommandOption();

}  // namespace notes
