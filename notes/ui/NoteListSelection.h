// The notes list's selection and the drags out of it, as the card book's list has them:
// Ctrl-click adds or removes a note, Shift-click chooses the run from the anchor to the clicked
// note; a press on a chosen note drags them all, a press elsewhere makes that note current and
// drags it. A drag released on a folder tab moves the notes there (Ctrl at the release copies
// them); released on the note it began on, it makes that note current and ends the selection.
//
// The chosen notes are kept by their index positions and by the identity of the note each held
// when it was chosen: once the index moves one of them (a sort, a delete, a note filed away) the
// selection ends, so that no command ever acts on notes the person did not choose.
#pragma once

#include "cardfile/ListSelection.h"
#include "platform/win/Windows.h"

#include <vector>

namespace notes {

// The positions (note index numbers) and the anchor.
card::ListSelection& NoteListSelection();
// After each change of the positions: the identities they hold now are the ones chosen.
void NoteSelectionChanged();
// The chosen positions while each still holds its note and lies in the current folder; else
// the selection ends and the answer is empty. Ascending.
std::vector<int> SelectedNoteRows();
bool IsNoteSelected(int position);
// Ends the selection and draws the list again; the anchor stays.
void ClearNoteListSelection();

// The index position a visible list row shows; -1 for the blank new page's row and for rows
// below the folder's notes.
int NotePositionAtRow(int row);

// The list's mouse, at a client point with the key state (MK_ flags).
void NoteListMouseDown(HWND list, POINT p, WPARAM keys);
void NoteListMouseMove(HWND list, POINT p);
void NoteListMouseUp(HWND list, POINT p, WPARAM keys);

}  // namespace notes
