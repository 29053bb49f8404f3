/*
 * Turns presses, moves and releases over a list pane into moves of the row editor, row selections,
 * drags and clicks on the done cell. The press handler fills the ListPaneMouse that the move and
 * release handlers read, and the release resets it before it acts. An ordinary press or a drag
 * captures the mouse, so the release arrives here even when it happens outside the pane.
 */
#include "panes/ui/ListPaneMouse.h"

#include <algorithm>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHelpers.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarSettings.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/OrganiserFrame.h"
#include "panes/ui/ListPaneWindow.h"
#include "platform/sys/ResourceIds.h"

namespace {

// The visible row under a point, or -1 above, below or beside the rows.
int RowAt(HWND pane, int x, int y, int* column = nullptr) {
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFFu) return -1;
  const int row = static_cast<short>(LOWORD(hit));
  if (column) *column = HIWORD(hit);
  ListPaneState s{};
  ReadPaneState(pane, s);
  // Both upper limits are exclusive: with 20 visible rows, rows 0 to 19 and columns 0 to 3 pass.
  if (row < 0 || row >= std::min<int>(s.visibleRows, 96) || HIWORD(hit) >= 4) return -1;
  return row;
}

// Counts what the editor holds now, so after MoveListPaneEditor it tells about the row moved to.
bool EditorHasText(HWND pane) {
  HWND editor = ListPaneEditor(pane);
  return editor && GetWindowTextLengthA(editor) > 0;
}

// The ends may come in either order and the larger one is exclusive: anchor 5 and moving end 2
// select rows 2, 3 and 4.
bool InSelectedRows(HWND pane, int row) {
  if (!PaneHasMultiRowSelection(pane)) return false;
  const PaneSelection& s = CurrentPaneSelection();
  return row >= std::min(s.movingEnd, s.anchor) && row < std::max(s.movingEnd, s.anchor);
}

void BeginDrag(HWND pane, ListPaneMouse& mouse, int x, int y) {
  mouse.dragging = true;
  BeginRowDrag(pane, x, y, &mouse.dragFrame);
  SetFocus(pane);
  SetCapture(pane);
}

}  // namespace

// The order matters: the old row is committed while the editor still holds its text, and only then
// is the editor emptied, placed on the new row and filled by CalMsgEditRow.
void MoveListPaneEditor(HWND pane, int row) {
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(ListPaneCurrentRow(pane)), 0);
  if (HWND editor = ListPaneEditor(pane)) {
    // The pane empties its own editor: no change of the row's text.
    ++Editor().textResetting;
    SetWindowTextA(editor, "");
    --Editor().textResetting;
  }
  PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(row), 2));
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  InvalidateRect(pane, nullptr, FALSE);
}

void ListPaneButtonDown(HWND pane, ListPaneMouse& mouse, const ListPaneMouseHooks& hooks, int x, int y) {
  if (frame::IsHelpMode()) {
    frame::ShowHelpContext(HelpIdForWindow(pane));
    return;
  }
  int column = -1;
  const int row = RowAt(pane, x, y, &column);
  mouse = ListPaneMouse{};
  if (row < 0) {
    PaneFocusEditor(pane);
    return;
  }
  mouse.down = true;
  mouse.row = row;
  mouse.column = column;
  // A press inside the selected rows drags them, when the user lets rows be dragged.
  if (InSelectedRows(pane, row) && TestPlannerOption(cal::kOptDragRows)) {
    BeginDrag(pane, mouse, x, y);
    return;
  }
  // Read before the move makes the pressed row current: with row 2 edited, a Shift press on the
  // marker cell of row 5 needs the 2 as the other end of the selection.
  const int previous = ListPaneCurrentRow(pane);
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  if (row != previous) MoveListPaneEditor(pane, row);
  ClearPaneSelection(pane, column == kListMarkerColumn && shift);
  PaneFocusEditor(pane);
  // The marker cell of a row with text is the row's handle: the row (with Shift the rows from
  // the one edited before) is selected and dragged.
  if (column == kListMarkerColumn && EditorHasText(pane)) {
    SetPaneSelection(pane, row, previous, shift ? TRUE : FALSE);
    BeginDrag(pane, mouse, x, y);
    UpdateWindow(pane);
    return;
  }
  if (column == kListLastColumn && hooks.pressOnLastColumn && hooks.pressOnLastColumn(pane, x, y)) {
    // The hook has dealt with the press, so the release that follows finds none pending and does
    // nothing.
    mouse = ListPaneMouse{};
    return;
  }
  SetCapture(pane);
}

void ListPaneMouseMove(HWND pane, ListPaneMouse& mouse, int x, int y, WPARAM keys) {
  if (mouse.down && mouse.dragging && (keys & MK_LBUTTON)) TrackRowDrag(pane, x, y, &mouse.dragFrame);
}

void ListPaneButtonUp(HWND pane, ListPaneMouse& mouse, const ListPaneMouseHooks& hooks, int x, int y) {
  if (!mouse.down) return;
  // Copied and reset first, so that messages handled while a hook runs do not find the old press
  // still pending.
  ListPaneMouse was = mouse;
  mouse = ListPaneMouse{};
  if (GetCapture() == pane) ReleaseCapture();
  if (!was.dragging) {
    // A click on the done cell needs the release on the same row and still in the done column;
    // sliding off the cell cancels it.
    const DWORD hit = PaneRowFromPoint(pane, x, y);
    if (hooks.releaseOnDoneCell && was.column == kListDoneColumn && hit != 0xFFFFFFFFu && LOWORD(hit) == was.row &&
        HIWORD(hit) == kListDoneColumn)
      hooks.releaseOnDoneCell(pane, was.row);
    return;
  }
  HWND host = GetParent(pane);
  POINT onHost{x, y};
  // The drop icon is tested in the parent's coordinates, not in the pane's.
  if (host) MapClientPoint(pane, host, &onHost);
  if (host && frame::PointOnDropTarget(onHost.x, onHost.y)) {
    if (hooks.deleteSelection) hooks.deleteSelection(pane);
    HDC dc = GetDC(host);
    frame::ClearDropTargetHighlight(dc);
    ReleaseDC(host, dc);
  }
  // Dropped on another row, or outside the pane (another pane, another day's row).
  RECT client{};
  GetClientRect(pane, &client);
  const bool outside = x < 0 || x >= client.right || y < 0 || y >= client.bottom;
  const int row = RowAt(pane, x, y);
  // Inside the pane a drop counts only on a row other than the current one, so letting go where
  // the drag began moves nothing.
  if (outside || (row >= 0 && row != ListPaneCurrentRow(pane))) DropDraggedRows(pane, x, y, &was.dragFrame);
  SetFocus(pane);
}

void ListPaneRightButtonDown(HWND pane, const ListPaneMouse& mouse, const ListPaneMouseHooks& hooks, int x, int y,
                             WPARAM keys) {
  if (mouse.down) return;
  const int row = RowAt(pane, x, y);
  if (row < 0) return;
  // Without rows selected here the menu acts on the row pressed.
  if (!PaneHasMultiRowSelection(pane)) {
    // Both branches commit the edited row before the menu opens, so its commands do not miss text
    // just typed.
    if (row != ListPaneCurrentRow(pane)) MoveListPaneEditor(pane, row);
    else SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(row), 0);
    SelectPaneRow(pane, row);
  }
  ShowRowContextMenu(pane, x, y, static_cast<int>(keys), hooks.rowHasText && hooks.rowHasText(),
                     hooks.rowDone && hooks.rowDone());
}

void UpdateListPaneCursor(HWND pane) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(pane, &p);
  int column = -1;
  if (RowAt(pane, p.x, p.y, &column) >= 0 && column == kListLastColumn)
    SetCursor(LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3007))));
  else
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}
