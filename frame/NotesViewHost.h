// The notes view inside the frame: the page that draws the organiser frame holds the notes
// book, and the frame's notes services answer from the open notebook.
#pragma once

#include "frame/NeighbourServices.h"

namespace frame {

// The notes book fills the content area of its view's page.
void PlaceNotesBook(HWND page);
// The notes' answers to the frame's questions, while a notes book exists (else `s` keeps its
// own answers).
void InstallNotesServices(NeighbourServices& s);
// The recent notes files as items 114-117 of the notepad menu's File menu.
void BuildRecentNotesMenu(HMENU menu);
// The notepad's View menu: 4147 (notes toolbar), 4144 (ruler) and 4173 (line numbers) ticked
// by the page's state, the radio pair 336/337 by the notes book's full-page layout.
void CheckNoteViewMenu(HMENU menu);
// The open note boxes take their keyboard input from the main loop; 1 when one took the message.
int RunNotesMessageFilter(MSG* msg);
// The notes book's list share and page share as the window layout kept them (at creation), and
// back into the layout for saving.
void LoadNotepadLayout();
void StoreNotepadLayout();
// Leaving the notes view closes the note boxes.
void CloseNotesTools();
// At the program's close, once nothing can refuse it any more: the notes set's working files go
// (what the user declined to save is not brought back at the next start).
void CloseNotesFiles();

}  // namespace frame
