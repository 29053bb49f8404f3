// The companion pane area of a book window: the lower part of the page's column, where the pane
// container the frame gives each book shows a calendar pane beside the cards or the notes. The
// book keeps its split (the page's share of the column, in percent) and whether the area was
// closed; the area is a whole number of pane rows high. The horizontal divider between the
// page and the area moves the split; dragged down to the column's end it closes the area and
// keeps the split for the container's size button to give back.
#pragma once

#include <functional>

#include "cardfile/BookLayoutRules.h"
#include "platform/win/Windows.h"

namespace card {

// What a book keeps of its companion area.
struct CompanionSplit {
  int percent = 0;        // the stored split (0: the page takes the column and 60 is stored)
  bool closed = false;    // closed by the divider: the stored split waits to be given back
  bool dragging = false;  // the horizontal divider is being dragged
  int paneHeight = 0;     // the area's height after the last layout (0: no pane shown)
  int columnTop = 0, columnHeight = 0;  // the page's column after the last layout, book coordinates
};

// Both books answer it, so that the frame and the container reach either: wParam 0 asks, 1 gives
// the stored split back (60 when it leaves no pane), 2 stores the page's present share and closes
// the area. The answer: the stored split in the low word, the area's height in the high word.
inline constexpr UINT kBookCompanionMessage = WM_APP + 0x531;

// The layout's split: the stored one while the book has a container and its area is open, else
// the whole column for the page.
void PrepareCompanionLayout(HWND book, const CompanionSplit& split, BookLayoutInput& in);
// After the layout: what the layout decided is kept, and the book's container is placed over the
// area (shown while the area has a height and `shown`, else hidden).
void PlaceCompanionContainer(HWND book, CompanionSplit& split, const BookLayout& l, bool shown);
// The divider's share of a book's WM_SETCURSOR, WM_LBUTTONDOWN and WM_LBUTTONUP (the divider is
// the horizontal gap between the page window and the area; none in the full-page view): the
// sizing cursor over it and while it is dragged, a press on it starts the drag, and the release
// off it moves the split, or closes the area when that leaves it no pane row, and lays the book
// out again (`layOut`). True when the message was the divider's.
bool CompanionDividerMouse(HWND book, HWND page, CompanionSplit& split, bool fullPage, UINT msg, LPARAM lp,
                           const std::function<void()>& layOut);
// The book's answer to kBookCompanionMessage; `layOut` lays the book out again.
LRESULT AnswerCompanionMessage(HWND page, CompanionSplit& split, WPARAM what, const std::function<void()>& layOut);

// On either book window (the container's size button, the frame, the focus order):
int ApplySplitPercent(HWND book);  // the stored split again, 60 when it leaves no pane; 1
int StoreSplitPercent(HWND book);  // the page's present share stored, the area closed; 1
bool IsCompanionPaneHidden(HWND book);
// The book's container while its area shows a pane on the screen, else null.
HWND OpenCompanionContainer(HWND book);

}  // namespace card
