// The book list pane: a plain one-line-a-row list window that shows either the names of the
// open cardfile's cards (a second view of the card book's list: its current card, marks and
// chosen cards) or the notes a notebook search found, with their folders. Keys, type-ahead and
// the mouse move its current row; Enter or a double click on a card name opens the card view.
#pragma once

#include "platform/win/Windows.h"

namespace card {

inline constexpr DWORD kListCardNames = 0x1;
inline constexpr DWORD kListSearchHits = 0x4;
// The command a card name's Enter or double click posts to the main window: the card view.
inline constexpr UINT kCmdCardView = 302;

BOOL RegisterBookListClass(HINSTANCE instance);
LRESULT CALLBACK CBookListWndProc(HWND, UINT, WPARAM, LPARAM);

// Height of one row, from the book's text font.
int BookListRowHeight(HWND pane);
// The card-name panes' first row (shared by all of them), and bringing it and the scroll bar in
// line with the current card.
int CardNameListFirstRow();
void SyncCardNameListScroll(HWND pane);
// Scrolls the pane with a scroll-bar code (SB_LINEUP ... SB_THUMBTRACK).
void ScrollBookList(HWND pane, int code, int position);
// The search-hit panes' first and current hit.
int SearchHitFirst();
int SearchHitCurrent();
void SetSearchHitRows(int first, int current);

// The mark of a card: a small red triangle at (x, y); erased in the window colour when asked.
void DrawMarkGlyph(HDC dc, int x, int y, bool marked, bool erase);

}  // namespace card
