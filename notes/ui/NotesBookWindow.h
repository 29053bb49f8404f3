// The notes book: the window of the notes view with the folder tabs, the list of the current
// folder's subjects and the jotter page.
#pragma once

#include "platform/win/Windows.h"

#include <string>

namespace notes {

// Registers the book's classes and creates it, as the notepad kind of the books' window class, a
// hidden child of `parent`; opens the remembered notes set. Null when a window cannot be made.
HWND CreateNoteBookWindow(HINSTANCE instance, HWND parent);
HWND NoteBookWindow();

// The book's two stored shares in percent (0: the defaults): the subject list's share of the
// width, as the divider left it, and the page's share of its column over the companion pane
// (100 while the pane is closed). The window layout keeps them between runs; a share of 0
// given leaves the stored one as it is.
int NotesBookIndexPercent();
int NotesBookSplitPercent();
void SetNotesBookShares(int indexPercent, int splitPercent);

// The subject list painted again (all rows), its scroll bar set from the folder's range.
void RepaintNoteList();
// One visible row drawn again.
void RepaintNoteListRow(int row);
// The visible rows from `first` to `last` (either order, clamped to the list) marked for drawing.
void InvalidateNoteListRows(int first, int last);
// The tabs follow the folder list; the current folder's tab is selected.
void RebuildFolderTabs();
// The text the list shows in visible row `row`, and whether it is marked.
std::string NoteListRowAt(int row, bool& marked);
// Row height of the list in pixels.
int NoteListRowHeight();
// The chosen fonts of these slots changed (the notes list, subject and text): the notebook takes
// them at once.
void ApplyNoteBookFonts(unsigned slotBits);
// The folder index of the tab at a point of the tab strip, -1 for none.
int FolderTabAt(POINT p);
// The rectangle of the tab of folder row `row` (client coordinates of the tab strip).
RECT FolderTabRect(int row);

}  // namespace notes
