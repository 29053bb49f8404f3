// The panes' in-place editor: the subclass of each pane's edit control, the column drop-down's
// subclass, and the drag of selected rows between panes.
#pragma once

#include "platform/win/Windows.h"

LRESULT CALLBACK EditBoxWndSubProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxWndSubProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam);

// Shared state of the editor and the schedule's mouse handlers.
struct EditorShared {
  int textResetting = 0;     // the machinery is replacing the editor's text
  int pastedIntoEmpty = 0;
  WORD rowDragState = 0;     // 0x100 while a drag started from the schedule editor's head
  int rowDragHandOff = 0;
  RECT rowDragFrame{};
};
EditorShared& Editor();

// Moving the editor between rows: 1 when it moved.
int EditorMoveUp(HWND editor, BOOL page);
int EditorMoveDown(HWND editor, BOOL page);

// The transfer record of a row drop between panes.
struct PaneDropTransfer {
  int sourceKind = 0;
  int targetKind = 0;
  int targetRow = 0;
  int sourceRow = 0;  // set by the source's cut (13068)
  int span = 0;
  // Where the source's cut left the dragged rows' day record (two for a to-do pair) in the
  // store journal; a schedule target reads the rows from there.
  int journalOffset[2] = {0, 0};
  int journalLength[2] = {0, 0};
};
PaneDropTransfer& DropTransfer();

// The row drag of the panes' mouse handlers; `frame` is in the host (the pane's parent).
void BeginRowDrag(HWND pane, int x, int y, RECT* frame);
void TrackRowDrag(HWND pane, int x, int y, RECT* frame);
// Drops the selected rows at a point of the source pane: 1 when rows moved.
int DropDraggedRows(HWND pane, int x, int y, RECT* frame);
// A target that accepted a drop but could not take the rows hands them back to the pane they
// were cut from (its undo of the cut): no row is ever left in neither pane.
void GiveDraggedRowsBack(int sourceKind);
