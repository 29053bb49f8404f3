// The card book's list selection and the drags out of its index list. Ctrl-click adds or
// removes a card, Shift-click chooses the run from the anchor; a press on a chosen card drags
// the selection, a press elsewhere makes the card current and drags it. A drag released on a
// cardfile tab moves the cards there; released on the card it began on, it makes that card
// current and clears the selection.
#pragma once

#include <string>

#include "cardfile/ListSelection.h"
#include "platform/win/Windows.h"

namespace card {

// Drag kinds.
inline constexpr int kDragActive = 1;
inline constexpr int kDragCurrentCard = 2;
inline constexpr int kDragLeftBand = 8;
inline constexpr int kDragSelection = 16;
// The command a pane container or the calendar window takes with a dropped card's point.
inline constexpr int kPaneDropCardCommand = 9999;

struct ListDragState {
  int flags = 0;
  int row = -1;           // the card pressed to start the drag
  RECT band{};            // the pressed row in the list's coordinates
  int pendingCtrl = -1;   // a chosen card pressed with Ctrl: released on it, it leaves the selection
};

ListSelection& CardSelection();
const ListDragState& CardListDrag();
// Empties the selection and draws the list again; the anchor stays.
void ClearListSelection();
void SetListAnchor(int card);

// The index list's mouse: press and release at a client point with the key state (MK_ flags).
void IndexListMouseDown(HWND list, POINT p, WPARAM keys);
void IndexListMouseUp(HWND list, POINT p, WPARAM keys);
void IndexListMouseMove(HWND list, POINT p);

// Removes the chosen cards, asking for each (message 18: Yes, No, Yes to All, Cancel; Cancel
// keeps the rest but removes those confirmed). Returns the number removed.
int RemoveSelectedCards();

// The dragged card's index line, kept for the calendar panes that take a dropped card (at most
// 259 bytes; empty until a card drag has been dropped).
const std::string& DraggedCardText();
// Fills the drag text for a drag of the current card (kind 2); 1.
int PrepareDragText(int flags);
// The companion pane container in a book's lower right area, or null.
HWND BookPaneWindow(HWND book);
// The card-name pane's drag: press starts a drag of the current card, release ends it.
void BeginCardNameDrag(HWND pane, int row, int offset);
void CardNamePaneMouseUp(HWND pane, POINT p, WPARAM keys);
void CardNamePaneMouseMove(HWND pane, POINT p);

}  // namespace card
