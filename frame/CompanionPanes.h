// The companion panes of the card book and the notebook: each book gets a pane container under
// its page when it is made (the card book's shows the schedule, calls log, day list or to-do
// list; the notebook's those or the card names). The kind each book shows is kept per view in the
// window layout: saved when its view is left and at the end, shown again when it is entered.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// Makes the container of a book window (the card book's or the notebook's); null on failure.
HWND CreateCompanionContainer(HWND book, bool notebook);
// Sends the book's saved kind to its container (a kind outside 1000-1004: the to-do list in the
// card book, the card names in the notebook).
void ShowSavedCompanionPane(HWND book);
// Entering a book's view: its saved kind is shown; 1.
int CompanionPaneKind(HWND book);
// The kind (1000-1004) the container of a book (or of the current view) shows, -1 for none.
int GetCompanionPaneKind(HWND window);
// The kinds the window layout keeps for the two books.
int GetSavedCardPaneKind();
int GetSavedNotepadPaneKind();
// The kind each book shows now goes into the window layout (nothing while the book has none).
void SaveCardPaneKind();
void SaveNotepadPaneKind();

}  // namespace frame
