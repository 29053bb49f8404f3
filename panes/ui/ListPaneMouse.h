// The mouse of the calls, day-list and to-do panes, alike in all three: a press in help mode
// shows the pane's topic; a press on a row moves the editor there; a press inside the selected
// rows, or on the marker cell of a row with text, drags rows (to another row, pane or day, or
// onto the frame's drop icon to delete them); a release on the done cell it was pressed on is the
// pane's own; a right press opens the row menu; the last column shows the column cursor.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

inline constexpr int kListDoneColumn = 0;
inline constexpr int kListMarkerColumn = 1;
inline constexpr int kListLastColumn = 3;

// What a pane adds to the shared handling.
struct ListPaneMouseHooks {
  // A press and its release on the same row's done cell (no drag): the done-cell click.
  std::function<void(HWND pane, int row)> releaseOnDoneCell;
  // The last column pressed: true when the press acted as a double click (the calls pane's date
  // cell), else it is an ordinary press.
  std::function<bool(HWND pane, int x, int y)> pressOnLastColumn;
  // The selected rows dropped on the frame's drop icon: deleted (after the pane's question).
  std::function<void(HWND pane)> deleteSelection;
  // For the row menu: the edited row holds text, and it is done.
  std::function<bool()> rowHasText;
  std::function<bool()> rowDone;
};

// One pane's state between a press and its release.
struct ListPaneMouse {
  bool down = false;
  bool dragging = false;
  int row = -1;
  int column = -1;
  RECT dragFrame{};
};

void ListPaneButtonDown(HWND pane, ListPaneMouse& mouse, const ListPaneMouseHooks& hooks, int x, int y);
void ListPaneMouseMove(HWND pane, ListPaneMouse& mouse, int x, int y, WPARAM keys);
void ListPaneButtonUp(HWND pane, ListPaneMouse& mouse, const ListPaneMouseHooks& hooks, int x, int y);
void ListPaneRightButtonDown(HWND pane, const ListPaneMouse& mouse, const ListPaneMouseHooks& hooks, int x, int y,
                             WPARAM keys);
// WM_SETCURSOR: the column cursor over the last column of a row, else the arrow.
void UpdateListPaneCursor(HWND pane);
// The editor moves to visible row `row` (the current row committed first, the editor emptied).
void MoveListPaneEditor(HWND pane, int row);
