// How the schedule pane answers the mouse and the keyboard: choosing blocks and free places for
// the editor, dragging a block's bottom edge to change the entry's end, dragging rows, opening
// entries in the event sheet, the pane's own keys, and a new entry started by typing.
#include <algorithm>
#include <cstring>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "engine/SlotEngine.h"
#include "frame/Help.h"
#include "frame/shared/TextEdition.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/ScheduleCommands.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/ScheduleRowActions.h"
#include "frame/FrameState.h"
#include "frame/OrganiserFrame.h"
#include "platform/sys/ResourceIds.h"
#include "panes/ui/SchedulePane.h"
#include "store/ui/EditorTransfer.h"

namespace {

// Turns mouse and keyboard input on the schedule pane into changes to the day's entries. A press
// stores a mode in the shared module state, moves act on that mode, and the release clears it
// before finishing the gesture. Blocks and free places are chosen by one routine that commits the
// editor before moving it, after which the layout's current block tells later steps whether they
// work on an entry or an empty place. Text the program sets itself is bracketed by a counter, so
// the editor's change handler does not take it for typing.
constexpr int kModeExtend = 1;
constexpr int kModeEditorDrag = 0x80;
constexpr int kModeRowDrag = 0x100;
constexpr int kModeEndDrag = 0x200;

bool EditorHasText(HWND pane) {
  HWND editor = ScheduleEditor(pane);
  return editor && GetWindowTextLengthA(editor) > 0;
}

// The 3-pixel band just below the editor's bottom edge (the block's frame).
bool IsOnEditorBottomEdge(HWND pane, int x, int y) {
  const RECT r = EditorRectInPane(pane);
  if (r.right <= r.left) return false;
  return x >= r.left && x < r.right && y >= r.bottom && y < r.bottom + 3;
}

// Right edge of the second grid column, up to which a click counts as being on the times. With
// fewer than two columns it is 0, so no point inside the pane passes the x test.
int TimeColumnRight(HWND pane) {
  const cal::PaneGrid grid = PaneGridOf(pane);
  return grid.columns.size() > 1 ? grid.columns[1].left + grid.columns[1].width : 0;
}

// DrawFocusRect works by XOR, so drawing the same rectangle again erases it. The frame therefore
// has to be erased before m.endDrag changes, and endDragShown records which of the two states is
// on screen.
void XorEndDrag(HWND pane) {
  ScheduleModule& m = Sched();
  if (HDC dc = GetDC(pane)) {
    DrawFocusRect(dc, &m.endDrag);
    ReleaseDC(pane, dc);
  }
  m.endDragShown = !m.endDragShown;
}

// A counter rather than a flag, so scopes can nest. While it is above zero ScheduleEditorChanged
// returns at once, and the destructor lowers it on every way out of the scope.
struct QuietEditor {
  QuietEditor() { ++Sched().settingText; }
  ~QuietEditor() { --Sched().settingText; }
};

// Checks that the slot has room before an entry is started. A slot outside 0 to 95, one already
// covered three times, or one without a free index shows a message and returns 0 with *entry
// untouched. On success m.current is emptied, so callers must not need its old contents
// afterwards.
int PrepareNewEntry(HWND pane, int slot, int* entry) {
  ScheduleModule& m = Sched();
  const int free = slot >= 0 && slot < 96 && m.layout.cover[static_cast<std::size_t>(slot)] < 3
                       ? FreeEntryIndexOfSlot(m.day, slot)
                       : -1;
  if (free < 0) {
    CalMessageBox(pane, RID_STRING(2903), "", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  *entry = free;
  ClearScheduleEntry(m.current);
  return 1;
}

// Commits the editor, then puts it on the block or the free place under the point.
void SelectScheduleBlock(HWND pane, int row, int x, int y) {
  // The commit has to come first, because the next steps blank the editor and move it, and typed
  // text still in it would be lost.
  CommitScheduleEditor(pane);
  {
    QuietEditor quiet;
    if (HWND editor = ScheduleEditor(pane)) SetWindowTextA(editor, "");
    PlaceScheduleEditor(pane, x, y, row, true);
  }
  ScheduleModule& m = Sched();
  // PlaceScheduleEditor has by now left its result in currentBlock: an index means the point hit
  // an entry, a negative value means a free place, which is opened for editing through the pane's
  // own message.
  if (m.layout.currentBlock >= 0) {
    ShowEditorOnBlock(pane, m.layout.currentBlock);
  } else {
    SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(ScheduleCurrentRow(pane)), 255);
  }
}

// Turns the release point into a new end time for the current block. The line under the pointer
// becomes an end slot, the entry is updated and stored, and the layout is rebuilt with the editor
// back on the same entry. A release below the client area, or with no current block, changes
// nothing.
void FinishEndDrag(HWND pane, int x, int y) {
  ScheduleModule& m = Sched();
  (void)x;
  if (m.endDragShown) XorEndDrag(pane);
  ReleaseCapture();
  RECT rc;
  GetClientRect(pane, &rc);
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  const bool inRows = hit != 0xFFFFFFFFu && LOWORD(hit) != 0xFFFF &&
                      static_cast<int>(LOWORD(hit)) < ScheduleVisibleRows(pane);
  if (!inRows && y >= rc.bottom) return;
  const int top = ScheduleTopLine(pane);
  const int n = m.layout.currentBlock;
  if (n < 0) return;
  const int blockLine = m.layout.blocks[static_cast<std::size_t>(n)].firstLine;
  int endLine = blockLine + 1;
  if (inRows) {
    const int releaseLine = top + static_cast<int>(LOWORD(hit));
    endLine = releaseLine < blockLine ? blockLine + 1 : releaseLine + 1;
  }
  int endSlot;
  // No line follows the last one to supply a slot, so the interval is added to the last line's
  // slot. With that slot at 92 and a 30-minute interval the result is 92 + 2 = 94, or 23:30. The
  // cap at 95 keeps the end within the day, at 23:45 at the latest.
  if (endLine == m.layout.lineCount) {
    endSlot = std::min(ScheduleLineSlot(m.layout, m.layout.lineCount - 1) + CurrentScheduleSettings().interval / 15, 95);
  } else {
    endSlot = ScheduleLineSlot(m.layout, endLine);
    if (endSlot < 0) return;
    endSlot = std::min(endSlot, 95);
  }
  const int entry = ScheduleBlockEntry(m.layout, n);
  const int slot = ScheduleBlockSlot(m.layout, n);
  if (entry < 0 || entry > 2 || slot < 0) return;
  ScheduleEntry changed = m.current;
  // Slots are quarter hours: slot 37 gives hour 9 and minute 15.
  SetEndHour(&changed.time, endSlot / 4, 1);
  SetEndMinute(&changed.time, (endSlot % 4) * 15, 1);
  // The update runs on a copy, so a refusal leaves m.current and the stored slot as they were.
  // Result -1 shows the same message as a slot without room; other results except 1 end the drag
  // silently.
  const int r = UpdateEvent_C(changed, 0, slot, entry);
  if (r != 1) {
    if (r == -1) CalMessageBox(pane, RID_STRING(2903), "", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (changed.flags & kScheduleHasText) changed.flags &= ~kScheduleRepeatMark;
  ScheduleSlotEntries entries;
  // With a slot engine the day's text is only fetched again. Otherwise the whole slot is read, the
  // one entry replaced and the slot written back, which keeps its other entries; a failed read
  // skips the write.
  if (SlotEngineObject()) {
    GetEngineDayText(m.day);
  } else if (ReadScheduleSlot(entries, slot, m.day, kScheduleAllParts) >= 0) {
    entries[static_cast<std::size_t>(entry)] = changed;
    WriteScheduleSlot(entries, slot, m.day);
  }
  m.current = changed;
  RebuildScheduleLayout();
  // Block indexes belong to one layout, so after the rebuild the block is looked up again by slot
  // and entry instead of reusing n.
  const int block = FindScheduleBlock(m.layout, FindLineOfSlot(m.layout, slot), entry);
  if (block >= 0) ShowEditorOnBlock(pane, block);
  InvalidateRect(pane, nullptr, TRUE);
  MarkScheduleModified(pane);
}

// The end of a row drag: on the organiser frame's drop icon the dragged entry is deleted; then
// the rows are dropped where the pointer is.
void FinishRowDrag(HWND pane, int x, int y) {
  HWND host = GetParent(pane);
  POINT pt{x, y};
  // The drop icon is tested in the parent's coordinates, while DropDraggedRows below still takes
  // the pane's own x and y.
  if (host) MapClientPoint(pane, host, &pt);
  if (host && frame::PointOnDropTarget(pt.x, pt.y)) {
    DeleteScheduleCommand(pane);
    HDC dc = GetDC(host);
    frame::ClearDropTargetHighlight(dc);
    ReleaseDC(host, dc);
  }
  DropDraggedRows(pane, x, y, &Editor().rowDragFrame);
  Editor().rowDragFrame = RECT{};
  SetFocus(pane);
}

}  // namespace

// Puts at most 297 characters of dropped text into the editor. A point outside the client area or
// on a row without a slot is ignored.
void DropCardTextOnSchedule(HWND pane, int x, int y, const std::string& text) {
  RECT rc{};
  GetClientRect(pane, &rc);
  if (!PtInRect(&rc, POINT{x, y})) return;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFFu || LOWORD(hit) == 0xFFFF || RowSlot(pane, LOWORD(hit)) < 0) return;
  ScheduleModule& m = Sched();
  ScheduleBlock block;
  const int under = HitTestScheduleBlock(pane, x, y, &block);
  // When the point is already on the current block the editor stays where it is, so its caret
  // survives as the place of insertion. Any other point commits the editor and moves it first.
  if (under < 0 || under != m.layout.currentBlock) SelectScheduleBlock(pane, LOWORD(hit), x, y);
  HWND editor = ScheduleEditor(pane);
  if (!editor) return;
  const std::string dropped = text.substr(0, std::min<std::size_t>(text.size(), 297));
  // Into an empty editor the text starts a new entry of the line's slot (the editor's change
  // notice builds it); into an entry being edited it goes in at the caret.
  if (GetWindowTextLengthA(editor) == 0) Editor().pastedIntoEmpty = 1;
  // EM_REPLACESEL raises the change notice before it returns, so pastedIntoEmpty has to be set
  // before this call and cleared only after it.
  SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(dropped.c_str()));
  Editor().pastedIntoEmpty = 0;
}

// Returns 0 without storing anything unless the sheet reports 1, otherwise the result of storing.
// Callers pass entry -1 for a new entry.
int OpenScheduleEntrySheet(HWND pane, int slot, int entry) {
  CalendarEventRecord record;
  if (EditEventWithSheet(pane, record, slot, entry) != 1) return 0;
  return StoreSheetEvent(pane, record, slot, entry);
}

void ScheduleSetCursor(HWND pane) {
  ScheduleModule& m = Sched();
  // While a button gesture is being tracked, the cursor set at its start stays in place.
  if (m.tracking) return;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(pane, &p);
  const DWORD hit = PaneRowFromPoint(pane, p.x, p.y);
  const bool onRow = hit != 0xFFFFFFFFu && LOWORD(hit) != 0xFFFF && RowSlot(pane, LOWORD(hit)) >= 0;
  if (!ScheduleListMode() && onRow && p.x < TimeColumnRight(pane))
    SetCursor(LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3007))));
  else if (EditorHasText(pane) && IsOnEditorBottomEdge(pane, p.x, p.y)) SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
  else SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

void ScheduleButtonDown(HWND pane, int x, int y) {
  ScheduleModule& m = Sched();
  if (ScheduleListMode()) return;
  const ScheduleView view = ScheduleViewOf(pane);
  // A press below the last full row scrolls one line and is then treated as one row higher. With
  // rows from y 40, ten of them 18 pixels high, they end at 220; a press at 225 becomes 207, which
  // is the last row.
  if (y >= view.rowsTop + view.visibleRows * view.rowHeight && view.visibleRows > 0) {
    SendMessageA(pane, WM_VSCROLL, SB_LINEDOWN, 0);
    y -= view.rowHeight;
  }
  if (frame::IsHelpMode()) {
    frame::ShowHelpContext(HelpIdForWindow(pane));
    return;
  }
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  const int row = static_cast<int>(LOWORD(hit)), column = static_cast<int>(HIWORD(hit));
  if (hit == 0xFFFFFFFFu || column > 3 || row >= ScheduleVisibleRows(pane) || RowSlot(pane, row) < 0) {
    PaneFocusEditor(pane);
    // With tracking off, the moves and the release that follow this press do nothing.
    m.tracking = false;
    return;
  }
  m.pressSlot = RowSlot(pane, row);
  m.tracking = true;
  const PaneSelection& sel = CurrentPaneSelection();
  const int a = std::min<int>(sel.movingEnd, sel.anchor), b = std::max<int>(sel.movingEnd, sel.anchor);
  if (PaneHasMultiRowSelection(pane) && row >= a && row < b && TestPlannerOption(8)) {
    m.mode = kModeRowDrag;
    BeginRowDrag(pane, x, y, &Editor().rowDragFrame);
    SetFocus(pane);
    SetCapture(pane);
    return;
  }
  if (EditorHasText(pane) && IsOnEditorBottomEdge(pane, x, y)) {
    if (m.layout.currentBlock >= 0) CommitScheduleEditor(pane);
    else SelectScheduleBlock(pane, row, x, y - 4);
    SetCapture(pane);
    m.mode = kModeEndDrag;
    ScheduleRect r;
    if (ScheduleBlockRect(view, m.focused, &r)) {
      m.endDrag = RECT{r.left, r.top, r.right, r.bottom};
      m.endDragShown = false;
      XorEndDrag(pane);
    }
    return;
  }
  SelectScheduleBlock(pane, row, x, y);
  ClearPaneSelection(pane, FALSE);
  PaneFocusEditor(pane);
  // These column values have no case of their own in the move and release handlers. The release
  // takes its default branch, which starts a new entry if it happens over the times.
  m.mode = column == 1 ? 0x2 : column == 2 ? 0x20 : 0;
  // A press on the head of the editor's text drags the entry's row.
  const RECT editor = EditorRectInPane(pane);
  // The rectangle was read after the selection above, so it is that of the block just chosen. The
  // grip is its top left 30 by 19 pixels: with left 60 and top 100, x from 60 to 89 and y from 100
  // to 118.
  if (m.layout.currentBlock >= 0 && EditorHasText(pane) && x >= editor.left && x - editor.left < 30 &&
      y >= editor.top && y - editor.top < 19) {
    m.mode |= kModeExtend;
    SetPaneSelection(pane, row, row, FALSE);
    SetCursor(LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3005))));
    m.mode = kModeRowDrag;
    BeginRowDrag(pane, x, y, &Editor().rowDragFrame);
    SetFocus(pane);
  }
  SetCapture(pane);
}

void ScheduleMouseMove(HWND pane, int x, int y, WPARAM keys) {
  ScheduleModule& m = Sched();
  if (!m.tracking || !(keys & MK_LBUTTON)) return;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  switch (m.mode) {
    case kModeEditorDrag:
      if (!EditorHasText(pane) && hit != 0xFFFFFFFFu && static_cast<int>(LOWORD(hit)) != ScheduleCurrentRow(pane))
        MessageBeep(0);
      break;
    case kModeEndDrag:
      // The old frame is erased with its old rectangle before the bottom moves; otherwise its
      // traces would stay on screen. The bottom is kept at least one pixel below the top, so
      // dragging upwards cannot turn the frame over.
      if (m.endDragShown) XorEndDrag(pane);
      m.endDrag.bottom = std::max<LONG>(y, m.endDrag.top + 1);
      XorEndDrag(pane);
      break;
    case kModeExtend:
      if (hit != 0xFFFFFFFFu) ExtendPaneSelection(pane, LOWORD(hit));
      break;
    case kModeRowDrag: TrackRowDrag(pane, x, y, &Editor().rowDragFrame); break;
    default: break;
  }
}

void ScheduleButtonUp(HWND pane, int x, int y) {
  ScheduleModule& m = Sched();
  EditorShared& e = Editor();
  // Tested before m.tracking, because a drag begun in the editor need not have passed through
  // ScheduleButtonDown, which is what sets tracking.
  if (e.rowDragHandOff && e.rowDragState == kModeRowDrag) {
    // A drag begun on the editor's head ended outside the editor: the drop is the pane's.
    e.rowDragHandOff = 0;
    e.rowDragState = 0;
    ReleaseCapture();
    FinishRowDrag(pane, x, y);
    return;
  }
  if (!m.tracking) return;
  // The mode is copied and the state reset before any handler runs, since a handler may open a
  // message box or the event sheet, and the pane must not still be tracking then.
  const int mode = m.mode;
  m.tracking = false;
  m.mode = 0;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  switch (mode) {
    case kModeExtend:
      if (hit != 0xFFFFFFFFu) SetSelectionEnd(pane, LOWORD(hit));
      ReleaseCapture();
      SetFocus(pane);
      return;
    case kModeEndDrag: FinishEndDrag(pane, x, y); break;
    case kModeRowDrag:
      ReleaseCapture();
      FinishRowDrag(pane, x, y);
      break;
    default:
      ReleaseCapture();
      if (x < TimeColumnRight(pane) && hit != 0xFFFFFFFFu && RowSlot(pane, LOWORD(hit)) >= 0) {
        const int slot = RowSlot(pane, LOWORD(hit));
        int entry = -1;
        // PrepareNewEntry runs first, so a full slot asks no further question. The sheet opens
        // only if AskEditRepeatingEntry did not return 1, and it gets -1 because the index found
        // merely showed that there was room.
        if (PrepareNewEntry(pane, slot, &entry) && AskEditRepeatingEntry(pane, slot, entry) != 1)
          OpenScheduleEntrySheet(pane, slot, -1);
      }
      break;
  }
  Editor().rowDragFrame = RECT{};
  ReleaseCapture();
  if (CurrentPaneSelection().pane == pane && mode != kModeRowDrag) ClearPaneSelection(pane, FALSE);
}

// Ctrl selects the row, and Ctrl with Shift does nothing. Otherwise a double click on the times or
// on a free place opens the sheet for a new entry, and one on a block opens it for that block's
// entry.
void ScheduleDoubleClick(HWND pane, int x, int y) {
  ScheduleModule& m = Sched();
  if (ScheduleListMode()) return;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFFu || static_cast<int>(LOWORD(hit)) >= ScheduleVisibleRows(pane)) return;
  const int row = LOWORD(hit);
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
  if (ctrl) {
    if (!shift) SelectPaneRow(pane, row);
    return;
  }
  const int slot = RowSlot(pane, row);
  if (slot < 0) return;
  int entry = -1;
  if (x < TimeColumnRight(pane)) {
    if (!PrepareNewEntry(pane, slot, &entry)) return;
    entry = -1;
  } else {
    SelectScheduleBlock(pane, row, x, y);
    const int n = m.layout.currentBlock;
    if (n < 0) {
      if (!PrepareNewEntry(pane, slot, &entry)) return;
      entry = -1;
    } else {
      entry = ScheduleBlockEntry(m.layout, n);
    }
  }
  // A block is addressed by its own slot, not by the row clicked. If a block stored under slot 36
  // is double-clicked on its row for slot 38, the sheet still gets 36.
  const int at = m.layout.currentBlock >= 0 ? ScheduleBlockSlot(m.layout, m.layout.currentBlock) : slot;
  if (AskEditRepeatingEntry(pane, at, entry) == 1) return;
  OpenScheduleEntrySheet(pane, at, entry);
}

void ScheduleRightButtonDown(HWND pane, int x, int y) {
  ScheduleModule& m = Sched();
  if (m.tracking || ScheduleListMode()) return;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFFu || RowSlot(pane, LOWORD(hit)) < 0) return;
  // A selection of several rows is kept so that the menu can act on it; otherwise the block or
  // free place under the pointer is chosen first.
  if (!PaneHasMultiRowSelection(pane)) SelectScheduleBlock(pane, LOWORD(hit), x, y);
  ShowScheduleRowMenu(pane, x, y, 0);
}

void ScheduleKeyDown(HWND pane, WPARAM key, LPARAM data) {
  ScheduleModule& m = Sched();
  const bool ctrl = GetKeyState(VK_CONTROL) < 0, alt = GetKeyState(VK_MENU) < 0;
  switch (key) {
    case VK_DELETE: DeleteScheduleCommand(pane); return;
    case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_INSERT: return;
    case 'A':
      if (ctrl && alt) {
        if (!EditorHasText(pane)) {
          MessageBeep(0);
          return;
        }
        // The typed text is read into m.current before the alarm flag is flipped, so rewriting the
        // editor from m.current below does not throw it away. Times and flags not yet set are
        // filled in from the row and the defaults.
        store::EditorTextToScheduleEntry(pane, m.current);
        if (m.layout.currentBlock < 0 || IsPackedWordUnset(m.current.time))
          SlotTimeRange(&m.current.time, RowSlot(pane, ScheduleCurrentRow(pane)), CurrentScheduleSettings().interval);
        if (IsPackedWordUnset(m.current.flags)) m.current.flags = m.defaultFlags | kScheduleHasText;
        m.current.flags ^= kScheduleAlarmOn;
        {
          QuietEditor quiet;
          store::ScheduleEntryToEditor(pane, m.current);
        }
        // The rewrite above is not typing, so the modify flag is set by hand to mark the changed
        // alarm as input still to be committed.
        if (HWND editor = ScheduleEditor(pane)) SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
        return;
      }
      break;
    case 'C': case 'E': case 'I': case 'O': case 'T': case 'U':
      if (ctrl && alt) return;
      break;
    case VK_RETURN:
      // Return opens the sheet with Ctrl and Alt held, or when data is 0 or -1. The value -1 also
      // forces a new entry, even if a block is current.
      if ((ctrl && alt) || data == 0 || data == -1) {
        int slot = RowSlot(pane, ScheduleCurrentRow(pane));
        int entry = -1;
        if (!m.freePlaceFound) {
          if (!PrepareNewEntry(pane, slot, &entry)) return;
          entry = -1;
        } else {
          CommitScheduleEditor(pane);
          if (m.layout.currentBlock >= 0) {
            slot = ScheduleBlockSlot(m.layout, m.layout.currentBlock);
            entry = ScheduleBlockEntry(m.layout, m.layout.currentBlock);
          }
        }
        if (data == -1) entry = -1;
        if (slot >= 0) OpenScheduleEntrySheet(pane, slot, entry);
        return;
      }
      break;
    default: break;
  }
  PaneForwardKey(pane, key, data);
}

// Makes an entry out of the first character typed into an empty editor. Typing "L" gives length 1
// and builds it; later keystrokes give 2 or more and return early. Dropped text is longer but is
// let through by pastedIntoEmpty.
void ScheduleEditorChanged(HWND pane) {
  ScheduleModule& m = Sched();
  if (m.settingText || Editor().textResetting) return;
  HWND editor = ScheduleEditor(pane);
  if (!editor) return;
  const int length = GetWindowTextLengthA(editor);
  if (length == 0 || (length >= 2 && !Editor().pastedIntoEmpty)) return;
  const int slot = RowSlot(pane, ScheduleCurrentRow(pane));
  if (slot < 0) return;
  DWORD start = 0, stop = 0;
  // The selection is read before the editor is rewritten, because the rewrite moves the caret and
  // dropped text needs the old position back.
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(editor, text.data(), length + 1);
  text.resize(std::min<std::size_t>(std::strlen(text.c_str()), 297));
  ScheduleEntry typed;
  SetScheduleEntryText(typed, text.c_str(), static_cast<int>(text.size()), 13001);
  SlotTimeRange(&typed.time, slot, CurrentScheduleSettings().interval);
  typed.flags = IsPackedWordUnset(m.current.flags) ? m.defaultFlags : m.current.flags;
  if (!typed.text.empty()) typed.flags |= kScheduleHasText;
  m.typed = typed;
  // Only a free place takes over the new times and flags; with a current block m.current keeps
  // those of the existing entry.
  if (m.layout.currentBlock < 0) {
    m.current.time = typed.time;
    m.current.flags = typed.flags;
  }
  {
    QuietEditor quiet;
    store::ScheduleEntryToEditor(pane, typed);
  }
  SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  // After a single typed character the caret goes to the end of the rewritten text, so the next
  // keystroke follows on from it.
  if (length < 2) {
    const int end = GetWindowTextLengthA(editor);
    SendMessageA(editor, EM_SETSEL, static_cast<WPARAM>(end), end);
  } else {
    SendMessageA(editor, EM_SETSEL, start, static_cast<LPARAM>(stop));
  }
  Editor().pastedIntoEmpty = 0;
}
