/*
 * Serves the panes' dialogs and their right-click menu. ShowRowContextMenu makes sure something is
 * selected, finds out whether the point lies on an engine event and hands the pop-up to
 * PrepareRowMenu, which sets the items' states before the menu is tracked. Paste and undo states
 * come from the shared selection code. The undo state in Cal() is also what RunEntryDialog puts
 * back when a dialog ends with 0.
 */
#include "calendar/PaneHelpers.h"

#include <new>

#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"
#include "store/StoreKinds.h"

int AllocTextPair(TextBlock& first, TextBlock& second) {
  try {
    first = std::make_unique<char[]>(kTextBlockSize);
    second = std::make_unique<char[]>(kTextBlockSize);
    return 1;
  } catch (const std::bad_alloc&) {
    // The first block may already exist when the second allocation throws, so both are released to
    // keep the pair all or nothing.
    FreeTextPair(first, second);
    return 0;
  }
}

void FreeTextPair(TextBlock& first, TextBlock& second) {
  first.reset();
  second.reset();
}

INT_PTR RunEntryDialog(HWND owner, DLGPROC procedure, int templateId, LPARAM parameter) {
  if (!procedure) return 0;
  const DWORD before = Cal().paneUndoState;
  const INT_PTR result = frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(static_cast<UINT>(templateId)),
                                                    owner, procedure, parameter);
  // Any other result, negative ones included, keeps the undo state that is set by then.
  if (result == 0) Cal().paneUndoState = before;
  return result;
}

int FirstButtonOn(HWND dialog, int first, int last) {
  for (int id = first; id <= last; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  return 0;
}

void PrepareRowMenu(HMENU popup, HWND pane, bool onEngineEvent, bool rowHasText, bool rowDone) {
  if (!popup) return;
  auto enable = [popup](UINT id, bool on) { EnableMenuItem(popup, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  const int kind = PaneStoreKind(pane);
  // The pane under the menu and the pane owning the selection can differ, and some items follow
  // one, some the other.
  const int selectionKind = PaneStoreKind(CurrentPaneSelection().pane);
  if (kind == store::kScheduleKind && onEngineEvent) {
    for (UINT id : {2102u, 2103u, 2104u}) enable(id, false);
  } else {
    enable(2102, rowHasText);
    enable(2103, rowHasText);
    enable(2104, CanPasteIntoPane() != 0);
  }
  enable(2105, selectionKind != store::kScheduleKind);
  enable(2108, rowHasText);
  enable(2109, rowHasText && !rowDone && selectionKind != store::kToDoKind);
  enable(2111, selectionKind != store::kToDoKind);
  // ModifyMenuA also resets the item's state, so 2115 is enabled or greyed after it gets its
  // label.
  if (rowHasText)
    ModifyMenuA(popup, 2115, MF_BYCOMMAND | MF_STRING, 2115,
                cal::CalendarText(rowDone ? RID_STRING(13451) : RID_STRING(13450)).c_str());
  enable(2115, rowHasText);
  UpdateUndoMenuItem(popup);
  // Done marks belong to the list panes; opening an entry's dialog to the schedule's sheet.
  enable(kind == store::kScheduleKind ? 2115 : 2111, false);
}

void ShowRowContextMenu(HWND pane, int x, int y, int, bool rowHasText, bool rowDone) {
  if (!HasPaneSelection()) SelectPaneRow(pane, static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent))));
  HMENU popup = Cal().rowMenu ? GetSubMenu(Cal().rowMenu, 0) : nullptr;
  if (!popup) return;
  const bool onEvent = PaneStoreKind(pane) == store::kScheduleKind && IsScheduleEventAtPoint(pane, x, y);
  PrepareRowMenu(popup, pane, onEvent, rowHasText, rowDone);
  // The hit test above takes client coordinates, TrackPopupMenu screen coordinates.
  POINT screen{x, y};
  ClientToScreen(pane, &screen);
  TrackPopupMenu(popup, TPM_LEFTALIGN, screen.x, screen.y, 0, frame::Frame().mainWindow, nullptr);
}
