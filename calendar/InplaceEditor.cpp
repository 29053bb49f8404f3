// The in-place editor and the row drag.
#include "calendar/InplaceEditor.h"

#include "calendar/CalendarClipboard.h"

#include "platform/win/Controls.h"

#include <algorithm>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneContainer.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/OrganiserFrame.h"
#include "frame/PaneNeighbours.h"
#include "frame/Views.h"
#include "store/StoreKinds.h"

namespace {

// Runs the edit control that lies over a list pane's current cell, and the dragging of rows
// between panes. EditBoxWndSubProc sees each message first: keys pass the guard of the protected
// head, then KeyDown or Char, and the rest goes to the control's old procedure through CallOld. A
// move commits the row, scrolls the pane and places the editor again. A press on the head starts a
// row drag, whose release outside the editor is handed to the pane; DropDraggedRows then moves the
// rows by commands to both panes. Editor() and DropTransfer() hold the state shared across these
// steps.
bool Held(int vk) { return GetKeyState(vk) < 0; }

// The pane, not the editor, stores the procedure that was replaced. A pane without state gives
// null, so that the marker value is not called as a function.
WNDPROC OldEditorProc(HWND pane) {
  const LONG_PTR p = PaneGetValue(pane, kSelOldEditorProc);
  return p == kNoPaneState ? nullptr : reinterpret_cast<WNDPROC>(p);
}

LRESULT CallOld(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC old = OldEditorProc(GetParent(editor));
  // With no old procedure to call, the message ends here with 0.
  return old ? CallWindowProcA(old, editor, message, wParam, lParam) : 0;
}

int KindOf(HWND pane) { return PaneStoreKind(pane); }

POINT ToPane(HWND editor, LPARAM lParam) {
  // The words are sign-extended, because a captured mouse can report points left of or above the
  // editor.
  POINT pt{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  MapClientPoint(editor, GetParent(editor), &pt);
  return pt;
}

void ForwardKey(HWND pane, WPARAM key, LPARAM data) { SendMessageA(pane, WM_KEYDOWN, key, data); }

void ResetTypingUndo() {
  DWORD& undo = Cal().paneUndoState;
  // These are the marks that Char and KeyDown set for typing (0x1000), backspace (0x2000) and
  // delete (0x3000). Another value belongs to some other undo step and is left alone.
  if (undo == 0x1000 || undo == 0x2000 || undo == 0x3000) undo = 0;
}

int HeadLength(HWND editor) { return ProtectedPrefixLength(editor); }

void Selection(HWND editor, DWORD& a, DWORD& b) {
  SendMessageA(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
}

// Keeps the selection out of the head: a start inside it moves to its end.
void KeepOutOfHead(HWND editor, int h) {
  DWORD a = 0, b = 0;
  Selection(editor, a, b);
  // With a head of 5, a selection 0-3 becomes a caret at 5, and 0-9 becomes 5-9. A selection that
  // starts at or after the head stays as it is.
  if (static_cast<int>(a) < h) SendMessageA(editor, EM_SETSEL, static_cast<WPARAM>(h), std::max<LPARAM>(b, h));
}

// The protected head's keys; 1 when consumed.
int GuardEditorPrefixKey(HWND editor, UINT message, WPARAM key) {
  const int h = HeadLength(editor);
  // A negative length means that the text has no head, and the key takes its normal way.
  if (h < 0) return 0;
  if (message == WM_KEYDOWN) {
    switch (key) {
      case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_UP: case VK_DOWN: {
        if (!Held(VK_CONTROL)) return 0;
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE ctrl = keys[VK_CONTROL];
        // Ctrl is lifted from the thread's key state so that the edit control handles the plain
        // key, for example Home instead of Ctrl+Home. It must be put back afterwards, or later key
        // handling would see Ctrl as released. Since the key is consumed, KeyDown's own Ctrl+Home
        // and Ctrl+End do not run for a text with a head.
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        CallOld(editor, WM_KEYDOWN, key, 0);
        keys[VK_CONTROL] = ctrl;
        SetKeyboardState(keys);
        if (key == VK_END) return 1;
        KeepOutOfHead(editor, h);
        return 1;
      }
      case VK_LEFT: case VK_DELETE:
        // The control acts first, since only then is it known whether the caret has ended up in
        // the head.
        CallOld(editor, WM_KEYDOWN, key, 0);
        KeepOutOfHead(editor, h);
        return 1;
      default: return 0;
    }
  }
  // WM_CHAR
  DWORD a = 0, b = 0;
  Selection(editor, a, b);
  // Taken before KeepOutOfHead changes the selection. A caret right behind the head with nothing
  // selected means that backspace would eat into the head, so it beeps instead.
  const bool typedAtHead = static_cast<int>(a) == h && a == b;
  KeepOutOfHead(editor, h);
  // Other characters continue to Char, now with the selection outside the head.
  if (key != VK_BACK) return 0;
  if (typedAtHead) {
    MessageBeep(0);
    return 1;
  }
  CallOld(editor, WM_CHAR, key, 0);
  Selection(editor, a, b);
  // When backspace removes the last character behind the head, the head goes too: with a head of 6
  // and a text of 7, the length falls to 6 and the text is emptied. Setting the text clears the
  // control's modified flag, so it is raised again to keep the change from being missed.
  if (static_cast<int>(a) == h && GetWindowTextLengthA(editor) == h) {
    SetWindowTextA(editor, "");
    SendMessageA(editor, EM_SETMODIFY, TRUE, 0);
  }
  return 1;
}

// Runs for the character of Tab or Enter, after KeyDown has already handled the key itself. A call
// row is committed in any case, a day-list row if kOptCommitSorts is set, and other kinds not at
// all.
void CommitOnTabOrEnter(HWND editor) {
  Cal().rememberedFocus = editor;
  ResetTypingUndo();
  HWND pane = GetParent(editor);
  const int kind = KindOf(pane);
  const WPARAM row = LOWORD(PaneGetValue(pane, kSelCurrent));
  if (kind == store::kCallsKind || (kind == store::kDayListKind && TestPlannerOption(cal::kOptCommitSorts)))
    SendMessageA(pane, CalMsgCommitRow, row, 0);
}

// Commits when the focus leaves the list. If the pane itself gains the focus, as when Shift
// extends a selection in MoveEditorTo, the work is still in the same list and nothing is
// committed. A null gaining window counts as leaving.
void CommitOnFocusLoss(HWND editor, HWND gaining) {
  Cal().rememberedFocus = editor;
  ResetTypingUndo();
  HWND pane = GetParent(editor);
  const int kind = KindOf(pane);
  // The to-do row too: what was typed there reaches the store's journal with the next tick.
  if ((kind == store::kCallsKind || kind == store::kDayListKind || kind == store::kToDoKind) && gaining != pane)
    SendMessageA(pane, CalMsgCommitRow, LOWORD(PaneGetValue(pane, kSelCurrent)), 0);
}

// Moves the editor to absolute row t of the pane, keeping the column.
void MoveEditorTo(HWND pane, HWND editor, int oldAbsolute, int t, bool shift) {
  // Read after MoveEditor has scrolled, because the editor is placed by visible row: absolute row
  // 12 with first visible row 10 is row 2.
  const int first = static_cast<short>(LOWORD(PaneGetValue(pane, kSelFirstVisible)));
  const int column = HIWORD(PaneGetValue(pane, kSelCurrent));
  if (Editor().textResetting) SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  const int relative = t - first;
  PanePlaceEditor(pane, MAKELONG(static_cast<WORD>(relative), static_cast<WORD>(column)));
  SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(static_cast<WORD>(relative)), 0);
  // The range spans the old and the new row, whichever is higher, so that both are repainted.
  InvalidatePaneRows(pane, std::min(oldAbsolute, t) - first, std::max(oldAbsolute, t) - first + 1);
  if (shift && KindOf(pane) != store::kScheduleKind) {
    PaneSelection& s = CurrentPaneSelection();
    // The first Shift move anchors a selection at the row being left. Later moves in the same pane
    // keep that anchor and change the moving end.
    if (!(s.active && s.pane == pane)) s = PaneSelection{pane, 0, static_cast<std::int16_t>(oldAbsolute - first), 1};
    s.movingEnd = static_cast<std::int16_t>(relative);
    SetFocus(pane);
  }
}

int MoveEditor(HWND editor, bool down, BOOL page) {
  HWND pane = GetParent(editor);
  const bool shift = Held(VK_SHIFT);
  ClearPaneSelection(pane, shift);
  ListPaneState s{};
  ReadPaneState(pane, s);
  // r is the absolute row. The pane's state is read once, before scrolling, and the targets below
  // are computed from that reading.
  const int r = s.firstVisible + s.currentRow, v = s.visibleRows, n = s.rowCount;
  if ((!down && r <= 0) || (down && r >= n - 1)) {
    MessageBeep(static_cast<UINT>(-1));
    return 0;
  }
  // The commit has to come before any scrolling: it names the row by its visible position, which
  // would mean another row afterwards.
  SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(static_cast<WORD>(s.currentRow)), 0);
  int t = 0;
  if (Held(VK_CONTROL)) {
    // Ctrl goes to the edge of the visible part without scrolling: with first row 10 and 8 visible
    // rows, to row 17 or row 10.
    t = down ? s.firstVisible + v - 1 : s.firstVisible;
  } else if (page) {
    if (down) {
      // Stops at the last row: from row 12 with 8 visible rows of 15 the target is 14, not 20.
      t = std::min(r + v, n - 1);
      if (s.firstVisible < n - v) PaneScrollPageDown(pane);
    } else {
      t = std::max(r - v, 0);
      if (s.firstVisible > 0) PaneScrollPageUp(pane);
    }
  } else if (down) {
    t = r + 1;
    // A single step scrolls when the editor is already on the last visible row; otherwise the
    // editor itself moves.
    if (s.currentRow == v - 1) PaneScrollLineDown(pane);
  } else {
    t = r - 1;
    if (s.currentRow == 0) PaneScrollLineUp(pane);
  }
  MoveEditorTo(pane, editor, r, t, shift);
  return 1;
}

bool InCalendarView() { return frame::IsCalendarView(); }

void EditorTabKey(HWND editor) {
  HWND pane = GetParent(editor);
  const bool shift = Held(VK_SHIFT);
  if (!InCalendarView()) {
    // In a book's companion container: its pane-choice list, or the view's focus cycle.
    HWND container = GetParent(pane);
    if (Held(VK_CONTROL)) {
      if (HWND list = ContainerListWindow(container); list && IsWindowVisible(list)) SetFocus(list);
    } else {
      frame::CycleFocus(pane);
    }
    return;
  }
  ClearPaneSelection(nullptr, FALSE);
  if (Held(VK_CONTROL)) {
    const LONG_PTR list = PaneGetValue(pane, kSelColumnList);
    // Ctrl+Tab enters the pane's column list; Tab in that list leads back to the editor through
    // ComboBoxWndSubProc.
    if (list != kNoPaneState && list && IsWindowVisible(reinterpret_cast<HWND>(list))) SetFocus(reinterpret_cast<HWND>(list));
    return;
  }
  const cal::CalendarLayout& l = CalLayout();
  const int kind = KindOf(pane);
  const bool left = PaneGetValue(pane, kSelLeftColumn) == 1;
  HWND big = Cal().months[0];
  HWND target = nullptr;
  // In the left column Tab leads to panes[1] and from there to the schedule; Shift+Tab leads back,
  // and from the upper end to the first month window. In the other cases Tab goes to the month
  // window, while Shift+Tab goes from panes[2] to the schedule and otherwise to panes[2].
  if (left && kind == l.panes[1])
    target = shift ? CalendarPaneOf(l.panes[0]) : CalendarPaneOf(store::kScheduleKind);
  else if (left)
    target = shift ? big : CalendarPaneOf(l.panes[1]);
  else if (kind == l.panes[2])
    target = shift ? CalendarPaneOf(store::kScheduleKind) : big;
  else
    target = shift ? CalendarPaneOf(l.panes[2]) : big;
  // Going forward from the to-do list, an existing notepad pane takes precedence over the target
  // chosen above.
  if (!shift && kind == store::kToDoKind)
    if (HWND notepad = frame::GetNotepadPane(1)) target = notepad;
  // If the target is missing or hidden, the focus stays where it is.
  if (target && IsWindow(target) && IsWindowVisible(target)) SetFocus(target);
}

// The upper-case codes are the virtual keys A, C, E, I, O, T and U. KeyDown passes them to the
// pane when both Ctrl and Alt are held; otherwise the edit control gets them.
bool IsDragLetter(WPARAM key) {
  switch (key) {
    case 0x41: case 0x43: case 0x45: case 0x49: case 0x4F: case 0x54: case 0x55:
    case 0x61: case 0x63: case 0x65: case 0x69: case 0x6F: case 0x74: case 0x75: return true;
    default: return false;
  }
}

LRESULT KeyDown(HWND editor, WPARAM key, LPARAM data) {
  HWND pane = GetParent(editor);
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT), alt = Held(VK_MENU);
  switch (key) {
    case VK_BACK:
      Cal().paneUndoState = 0x2000;
      return CallOld(editor, WM_KEYDOWN, key, data);
    case VK_TAB:
      // In the schedule Ctrl+Tab steps through the blocks, with Shift in the other direction,
      // instead of opening a column list.
      if (KindOf(pane) == store::kScheduleKind && ctrl) StepScheduleEditorBlock(pane, shift ? 1 : 0);
      else EditorTabKey(editor);
      return 0;
    case VK_RETURN:
      if (ctrl && alt) {
        ForwardKey(pane, key, data);
        return 0;
      }
      // Must stand before the move below: in the schedule Ctrl+Enter stays with the edit control,
      // while plain Enter goes to the next row.
      if (ctrl && KindOf(pane) == store::kScheduleKind) return CallOld(editor, WM_KEYDOWN, key, data);
      EditorMoveDown(editor, FALSE);
      return 0;
    case VK_PRIOR: EditorMoveUp(editor, TRUE); return 0;
    case VK_NEXT: EditorMoveDown(editor, TRUE); return 0;
    case VK_UP: EditorMoveUp(editor, FALSE); return 0;
    case VK_DOWN: EditorMoveDown(editor, FALSE); return 0;
    case VK_HOME: case VK_END:
      // The schedule keeps Ctrl+Home and Ctrl+End inside its text; in the other lists they go to
      // the first and last row.
      if (ctrl && KindOf(pane) != store::kScheduleKind) {
        if (key == VK_HOME) EditorGoFirstRow(editor);
        else EditorGoLastRow(editor);
        return 0;
      }
      return CallOld(editor, WM_KEYDOWN, key, data);
    case VK_INSERT:
      if (ctrl || shift) return 0;
      ForwardKey(pane, key, data);
      return 0;
    case VK_DELETE:
      // Shift+Delete reaches the edit control without the delete mark of plain Delete.
      if (shift) return CallOld(editor, WM_KEYDOWN, key, data);
      // With several rows selected, Delete is meant for the rows, so the pane gets it and the text
      // is left alone.
      if (PaneHasMultiRowSelection(pane)) {
        ForwardKey(pane, key, data);
        return 0;
      }
      Cal().paneUndoState = 0x3000;
      return CallOld(editor, WM_KEYDOWN, key, data);
    default:
      if (IsDragLetter(key) && ctrl && alt) {
        ForwardKey(pane, key, data);
        return 0;
      }
      return CallOld(editor, WM_KEYDOWN, key, data);
  }
}

LRESULT Char(HWND editor, WPARAM ch, LPARAM data) {
  const bool schedule = KindOf(GetParent(editor)) == store::kScheduleKind;
  switch (ch) {
    case VK_BACK:
      ClearPaneSelection(GetParent(editor), FALSE);
      Cal().paneUndoState = 0x2000;
      return CallOld(editor, WM_CHAR, ch, data);
    // KeyDown has already moved the editor or the focus. What is left is the commit, and the
    // character is not passed on, so no tab or line break enters the text.
    case '\t': case '\r':
      CommitOnTabOrEnter(editor);
      return 0;
    case VK_ESCAPE:
      if (frame::IsHelpMode()) {
        SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 908, 0);
        return 0;
      }
      return CallOld(editor, WM_CHAR, ch, data);
    default:
      break;
  }
  // The head's private-use characters cannot be typed into a schedule entry.
  if (schedule && !frame::Frame().japanese && ch >= 0xE082 && ch <= 0xE089 && ch != 0xE086) return 0;
  Cal().paneUndoState = 0x1000;
  return CallOld(editor, WM_CHAR, ch, data);
}

// A press on the head: 1 when consumed.
int EditorButtonDown(HWND editor, LPARAM lParam) {
  const int h = HeadLength(editor);
  if (h < 0) return 0;
  // The control places the caret first; its position then tells which part of the head was
  // pressed.
  CallOld(editor, WM_LBUTTONDOWN, MK_LBUTTON, lParam);
  DWORD a = 0, b = 0;
  Selection(editor, a, b);
  // A caret at 0 or 1 means the press was on the start of the head: the row is selected and a drag
  // begins. Further inside the head, the caret is just moved to its end.
  if (a <= 1) {
    HWND pane = GetParent(editor);
    const POINT pt = ToPane(editor, lParam);
    const DWORD hit = PaneRowFromPoint(pane, pt.x, pt.y);
    SetPaneSelection(pane, static_cast<short>(LOWORD(hit)), 0, FALSE);
    SetCursor(LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3005))));
    Editor().rowDragState = 0x100;
    // Capture lets the editor see the moves and the release outside its own area, where
    // EditorButtonUp turns them into a drop.
    SetCapture(editor);
  } else if (static_cast<int>(a) < h) {
    SendMessageA(editor, EM_SETSEL, static_cast<WPARAM>(h), h);
  }
  return 1;
}

// Width of the first `length` bytes of the editor's text in its font.
int EditorTextWidth(HWND editor, const std::string& text, int length) {
  HDC dc = GetDC(editor);
  if (!dc) return 0;
  // A fresh device context has the system font, so the editor's own must be selected for the width
  // to match what is on screen. The old font goes back before the release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(editor, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), std::clamp(length, 0, static_cast<int>(text.size())), &size);
  SelectObject(dc, old);
  ReleaseDC(editor, dc);
  return size.cx;
}

int EditorFontHeight(HWND editor) {
  HDC dc = GetDC(editor);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(editor, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(editor, dc);
  return tm.tmHeight;
}

// The mouse over the editor: during a drag from the head the drop icon follows; over the head
// of the first line the pointer is an arrow and the edit control sees the point just past it.
LRESULT EditorMouseMove(HWND editor, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  if (Editor().rowDragState == 0x100) {
    SetCursor(LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3005))));
    // The host is the pane's parent; drop targets are tested and drawn in its coordinates, not in
    // the editor's.
    HWND host = GetParent(GetParent(editor));
    if (host) {
      POINT pt{x, y};
      MapClientPoint(editor, host, &pt);
      HDC dc = GetDC(host);
      if (frame::PointOnDropTarget(pt.x, pt.y))
        frame::HighlightDropTarget(dc);
      else
        frame::ClearDropTargetHighlight(dc);
      ReleaseDC(host, dc);
    }
    return 1;
  }
  const int h = HeadLength(editor);
  // The head stands at the start of the text, so once the first line is scrolled away there is no
  // head to guard.
  if (h > 0 && SendMessageA(editor, EM_GETFIRSTVISIBLELINE, 0, 0) == 0) {
    const int length = GetWindowTextLengthA(editor);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(editor, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    const int w = EditorTextWidth(editor, text, h);
    DWORD a = 0, b = 0;
    Selection(editor, a, b);
    RECT rc;
    GetClientRect(editor, &rc);
    const int fontHeight = EditorFontHeight(editor);
    // Below the first line the point is still redirected as long as the text up to the caret would
    // fit in one line of the editor.
    if (x < w && (y < fontHeight || EditorTextWidth(editor, text, static_cast<int>(a)) < rc.right - rc.left)) {
      if (y < fontHeight) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      int past = w;
      // A space right behind the head takes its width off the point: with a head 40 wide and a
      // space of 4, the control sees x = 36.
      if (static_cast<std::size_t>(h) < text.size() && text[static_cast<std::size_t>(h)] == ' ')
        past -= EditorTextWidth(editor, " ", 1);
      CallOld(editor, WM_MOUSEMOVE, wParam, MAKELPARAM(static_cast<WORD>(past), static_cast<WORD>(y)));
      return 0;
    }
  }
  return CallOld(editor, WM_MOUSEMOVE, wParam, lParam);
}

LRESULT EditorButtonUp(HWND editor, WPARAM wParam, LPARAM lParam) {
  EditorShared& e = Editor();
  // Without a drag from the head this is an ordinary release for the edit control.
  if (e.rowDragState != 0x100) return CallOld(editor, WM_LBUTTONUP, wParam, lParam);
  ReleaseCapture();
  HWND pane = GetParent(editor);
  const POINT pt = ToPane(editor, lParam);
  CallOld(editor, WM_LBUTTONUP, wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  const int h = HeadLength(editor);
  if (h > 0) KeepOutOfHead(editor, h);
  RECT rc;
  GetClientRect(editor, &rc);
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  // Released over the editor itself, the drag is called off and its state cleared.
  if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) {
    e.rowDragHandOff = 0;
    e.rowDragState = 0;
    e.rowDragFrame = RECT{};
    ClearPaneSelection(pane, Held(VK_SHIFT));
  } else {
    // Released elsewhere, the pane must finish the drag. rowDragState stays set, the capture moves
    // to the pane, and the release is posted in pane coordinates so that it arrives after this
    // handler has ended.
    e.rowDragHandOff = 1;
    SetCapture(pane);
    PostMessageA(pane, WM_LBUTTONUP, wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  }
  return 0;
}

}  // namespace

EditorShared& Editor() {
  static EditorShared shared;
  return shared;
}

// The single record through which Drop describes a move while its commands run. Drop resets it at
// the start of a move, so one drop must be over before the next begins.
PaneDropTransfer& DropTransfer() {
  static PaneDropTransfer transfer;
  return transfer;
}

// Gives 1 when the editor moved and 0, after a beep, when it was already on the first row;
// EditorMoveDown does the same at the last.
int EditorMoveUp(HWND editor, BOOL page) { return MoveEditor(editor, false, page); }
int EditorMoveDown(HWND editor, BOOL page) { return MoveEditor(editor, true, page); }

LRESULT CALLBACK EditBoxWndSubProc(HWND editor, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND pane = GetParent(editor);
  switch (message) {
    case WM_SETFOCUS: {
      // The old procedure runs first, so that its own focus handling cannot undo the caret
      // position set behind the head.
      const LRESULT r = CallOld(editor, message, wParam, lParam);
      const int h = HeadLength(editor);
      if (h > 0) SendMessageA(editor, EM_SETSEL, static_cast<WPARAM>(h), h);
      (void)r;
      return 1;
    }
    case WM_KILLFOCUS:
      // Commits while the editor still holds its text and row, before the control handles the loss
      // of focus.
      CommitOnFocusLoss(editor, reinterpret_cast<HWND>(wParam));
      return CallOld(editor, message, wParam, lParam);
    case WM_KEYDOWN:
      if (GuardEditorPrefixKey(editor, message, wParam)) return 1;
      return KeyDown(editor, wParam, lParam);
    case WM_CHAR:
      // KeyDown has already dealt with Ctrl+Enter. Its character is dropped here, or Char would
      // take it for Enter and commit the row.
      if ((wParam == '\r' || wParam == '\n') && Held(VK_CONTROL)) return 0;
      if (wParam == '.') return CallOld(editor, message, wParam, lParam);
      if (GuardEditorPrefixKey(editor, message, wParam)) return 1;
      return Char(editor, wParam, lParam);
    case WM_MOUSEMOVE: return EditorMouseMove(editor, wParam, lParam);
    case WM_LBUTTONDOWN:
      // The head is tested before help mode, so a press on it is consumed there too.
      if (EditorButtonDown(editor, lParam)) return 1;
      if (frame::IsHelpMode()) {
        const POINT pt = ToPane(editor, lParam);
        PostMessageA(pane, message, wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return 0;
      }
      ClearPaneSelection(pane, Held(VK_SHIFT));
      return CallOld(editor, message, wParam, lParam);
    case WM_LBUTTONUP: return EditorButtonUp(editor, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      if (KindOf(pane) == store::kScheduleKind) {
        const POINT pt = ToPane(editor, lParam);
        SendMessageA(pane, message, wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        return 1;
      }
      return CallOld(editor, message, wParam, lParam);
    case WM_RBUTTONDOWN: {
      const POINT pt = ToPane(editor, lParam);
      // The pane sees the right click before the edit control does, in its own coordinates.
      SendMessageA(pane, message, wParam, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return CallOld(editor, message, wParam, lParam);
    }
    case WM_CUT: case WM_COPY: case WM_PASTE:
      if (KindOf(pane) == store::kScheduleKind) {
        const int h = HeadLength(editor);
        if (h > 0) KeepOutOfHead(editor, h);
        const bool empty = GetWindowTextLengthA(editor) == 0;
        // Raised before the call, so that anything the change sets off already finds it. If the
        // text is still empty afterwards, nothing was pasted and the mark is withdrawn.
        if (empty) Editor().pastedIntoEmpty = 1;
        CallOld(editor, message, wParam, lParam);
        if (empty && GetWindowTextLengthA(editor) == 0) Editor().pastedIntoEmpty = 0;
        return 1;
      }
      return CallOld(editor, message, wParam, lParam);
    default: return CallOld(editor, message, wParam, lParam);
  }
}

LRESULT CALLBACK ComboBoxWndSubProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND pane = GetParent(combo);
  if (message == WM_KEYDOWN && wParam == VK_TAB) {
    PaneFocusEditor(pane);
    return 0;
  }
  if (message == WM_LBUTTONDOWN && frame::IsHelpMode()) {
    frame::ShowHelpContext(HelpIdForWindow(combo));
    return 0;
  }
  const LONG_PTR old = PaneGetValue(pane, kSelOldColumnListProc);
  // Without a stored procedure the message ends here, as in CallOld.
  if (old == kNoPaneState || !old) return 0;
  return CallWindowProcA(reinterpret_cast<WNDPROC>(old), combo, message, wParam, lParam);
}

void BeginRowDrag(HWND pane, int x, int y, RECT* frame) {
  const PaneSelection& s = CurrentPaneSelection();
  HWND host = GetParent(pane);
  if (s.pane != pane || !host || !frame) return;
  // The frame is no ordinary rectangle: left and top hold the corner of the dragged rows, right
  // and bottom the cursor, both in host coordinates. TrackRowDrag relies on this.
  const RECT r = PaneDragRect(s);
  POINT corner{r.left, r.top}, cursor{x, y};
  MapClientPoint(pane, host, &corner);
  MapClientPoint(pane, host, &cursor);
  *frame = RECT{corner.x, corner.y, cursor.x, cursor.y};
  SetCursor(LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3005))));
}

void TrackRowDrag(HWND pane, int x, int y, RECT* frame) {
  if (CurrentPaneSelection().pane != pane || !frame) return;
  HWND host = GetParent(pane);
  POINT pt{x, y};
  MapClientPoint(pane, host, &pt);
  // Keeps the distance between corner and cursor: a frame of 100, 50, 130, 58 with the cursor
  // moved to 200, 90 becomes 170, 82, 200, 90.
  const int dx = frame->right - frame->left, dy = frame->bottom - frame->top;
  *frame = RECT{pt.x - dx, pt.y - dy, pt.x, pt.y};
  HDC dc = GetDC(host);
  if (frame::PointOnDropTarget(pt.x, pt.y))
    frame::HighlightDropTarget(dc);
  else
    frame::ClearDropTargetHighlight(dc);
  ReleaseDC(host, dc);
}

namespace {

// The target pane makes room for `count` rows at visible row `row` (command 13067); on
// acceptance `row` becomes the absolute first row.
bool AcceptRowsAt(HWND target, int& row, int count) {
  PaneRowRequest request;
  // The low word asks for a row and the high word carries the target's current row. The command is
  // sent, not posted, because the request lives on this stack and the answer is read back from it.
  request.row = MAKELONG(static_cast<WORD>(row), static_cast<WORD>(LOWORD(PaneGetValue(target, kSelCurrent))));
  request.count = static_cast<std::int16_t>(count);
  if (!SendMessageA(target, WM_COMMAND, kCmdAcceptDrop, reinterpret_cast<LPARAM>(&request))) return false;
  row = static_cast<short>(LOWORD(request.row));
  return true;
}

void ScheduleHasNoRoom(HWND owner) {
  CalMessageBox(owner, RID_STRING(2903), cal::CalendarText(RID_STRING(45)).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// The drop itself, between the guard of option 0x100 and its restoring.
int Drop(HWND pane, int x, int y, RECT* frame) {
  // A copy, so that the range stays fixed while the commands below may change the current
  // selection.
  PaneSelection s = CurrentPaneSelection();
  HWND host = GetParent(pane);
  if (s.pane != pane || !host || !IsWindow(host)) {
    ClearPaneSelection(pane, TRUE);
    return 0;
  }
  const DWORD range = NormalizedSelection(s);
  // The selection may have been drawn in either direction: anchor 5 and moving end 2 give lo 2 and
  // hi 5, and the move is counted as hi - lo, 3 rows.
  const int lo = std::min(s.movingEnd, s.anchor), hi = std::max(s.movingEnd, s.anchor);
  (void)range;
  if (frame) {
    const RECT r = PaneRangeRect(s);
    frame->right = frame->left + (r.right - r.left);
    frame->bottom = frame->top + (r.bottom - r.top);
  }
  POINT screen{x, y};
  ClientToScreen(pane, &screen);
  HWND under = WindowFromPoint(screen);
  if (!under) return 0;
  if (under == reinterpret_cast<HWND>(PaneGetValue(CalendarPaneOf(store::kScheduleKind), kSelScheduleList))) return 0;
  // The window under the cursor may be a child of a pane, such as its editor, so the parent is
  // tried as well.
  HWND target = PaneStoreKind(under) ? under : PaneStoreKind(GetParent(under)) ? GetParent(under) : nullptr;
  const int sourceKind = PaneStoreKind(pane);
  // Calls and day-list rows cannot be moved within their own pane.
  if (target == pane && (sourceKind == store::kCallsKind || sourceKind == store::kDayListKind)) return 0;
  if (!target) return 0;
  POINT inTarget = screen;
  ScreenToClient(target, &inTarget);
  const int targetKind = PaneStoreKind(target);
  // Outside the to-do list, a point in the top band of the pane is no place to drop: with a row
  // height of 20, that is y below 25.
  const bool refused = targetKind != store::kToDoKind && inTarget.y < CalendarRowHeight() + 5;
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  int row = static_cast<short>(LOWORD(PaneRowFromPoint(target, inTarget.x, inTarget.y)));
  const bool dayViews = frame::IsCalendarView() || frame::IsCardListView() || frame::IsNotepadView();
  PaneDropTransfer& t = DropTransfer();
  t = PaneDropTransfer{};
  t.sourceKind = sourceKind;
  t.targetKind = dayViews ? targetKind : -1;
  if (target == pane) {
    // Both branches send this to the panes involved before any row is accepted or cut.
    SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1);
    if (row == s.movingEnd) {
      ClearPaneSelection(pane, FALSE);
      return 0;
    }
    if (sourceKind == store::kScheduleKind) {
      const int room = CheckScheduleDrop(target, row);
      // Zero room brings a message, a negative result refuses silently; either way the rows stay
      // where they are.
      if (room <= 0) {
        if (room == 0) ScheduleHasNoRoom(pane);
        ClearPaneSelection(pane, FALSE);
        return 0;
      }
    }
    // A drop inside the dragged range changes nothing. The schedule is the exception: there just
    // the range's first row counts as no move.
    if (row >= lo && row <= hi && !(sourceKind == store::kScheduleKind && row != lo)) return 0;
    if (refused) return 0;
    // The target has to accept before the source cuts, so that a refusal leaves the rows in place.
    if (!AcceptRowsAt(target, row, hi - lo)) return 0;
    SendMessageA(pane, WM_COMMAND, kCmdCutForDrop, 0);
    if (sourceKind == store::kScheduleKind) t.span = 1;
    t.targetRow = row;
    // Cutting rows above the target moves it up by their number: 3 rows from row 2 dropped at row
    // 9 go in at row 6. sourceRow is not set in this function, so it must be read after the cut
    // command.
    if (sourceKind != store::kScheduleKind && row > t.sourceRow) t.targetRow = row - (hi - lo);
    SendMessageA(target, WM_COMMAND, kCmdInsertDrop, 1);
    return 1;
  }
  SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, 1);
  SendMessageA(target, WM_COMMAND, kCmdSavePaneDay, 1);
  t.span = hi - lo;
  if (refused) return 0;
  // The schedule takes the rows only where its engine has room for them.
  if (targetKind == store::kScheduleKind) {
    const int room = CheckScheduleDrop(target, row);
    if (room == 0) ScheduleHasNoRoom(pane);
    // Unlike a drop within the same pane, this refusal leaves the selection standing.
    if (room <= 0) return 0;
  }
  if (!AcceptRowsAt(target, row, hi - lo)) return 0;
  // The argument is 1 for a move to another pane and 0 for one within the same pane.
  SendMessageA(pane, WM_COMMAND, kCmdCutForDrop, 1);
  t.targetRow = row;
  t.span = hi - lo;
  // A target that cannot take the rows gives them back to this pane (GiveDraggedRowsBack).
  SendMessageA(target, WM_COMMAND, kCmdInsertDrop, 1);
  return 1;
}

}  // namespace

void GiveDraggedRowsBack(int sourceKind) {
  // Asks the source pane to undo the cut, with 0x9000 as the argument of WM_UNDO. If no pane of
  // that kind is found, nothing is sent.
  if (HWND source = CalendarPaneOf(sourceKind)) SendMessageA(source, WM_UNDO, 0x9000, 0);
}

int DropDraggedRows(HWND pane, int x, int y, RECT* frame) {
  // Whichever way the drop ends, option 0x100 is as it was before.
  const bool guarded = TestPlannerOption(cal::kOptDropGuard) != 0;
  SetPlannerOption(cal::kOptDropGuard, 0);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // Drop can return at many points, some with the wait cursor still set, so the option and the
  // arrow cursor are restored here and not inside it.
  const int moved = Drop(pane, x, y, frame);
  if (guarded) SetPlannerOption(cal::kOptDropGuard, 1);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return moved;
}
