/*
 * Answers the messages that list panes handle alike, colours their editor, and registers and
 * creates their windows. A class has to be registered before CreateListPaneWindow can make a pane
 * of it. The editor and the current row are asked from the pane each time, so nothing is
 * remembered here between calls.
 */
#include "panes/ui/ListPaneWindow.h"

#include "calendar/CalendarMessages.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "panes/ui/ListRowPainting.h"

HWND ListPaneEditor(HWND pane) { return reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor)); }

// The row is a signed 16-bit number in the low word: 0xFFFF gives -1, not 65535.
int ListPaneCurrentRow(HWND pane) { return static_cast<short>(LOWORD(PaneGetValue(pane, kSelCurrent))); }

void ScrollListPane(HWND pane, WPARAM wParam) {
  HWND editor = ListPaneEditor(pane);
  // The commit names the editor's row, so it has to come before the scroll. Clearing the modify
  // flag keeps the next scroll step from committing the same text again.
  if (editor && SendMessageA(editor, EM_GETMODIFY, 0, 0)) {
    SendMessageA(pane, CalMsgCommitRow, static_cast<WPARAM>(ListPaneCurrentRow(pane)), 0);
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  }
  switch (LOWORD(wParam)) {
    case SB_LINEUP: PaneScrollLineUp(pane); break;
    case SB_LINEDOWN: PaneScrollLineDown(pane); break;
    case SB_PAGEUP: PaneScrollPageUp(pane); break;
    case SB_PAGEDOWN: PaneScrollPageDown(pane); break;
    case SB_THUMBPOSITION: case SB_THUMBTRACK: PaneScrollTo(pane, static_cast<short>(HIWORD(wParam))); break;
    default: break;
  }
}

bool AnswerCommonListPaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    // For the background, 1 tells the system that no erasing is needed. A WM_CLOSE answered here
    // does not reach DefWindowProc, which would destroy the pane.
    case WM_ERASEBKGND: case WM_CLOSE: *result = 1; return true;
    case WM_SETFOCUS:
      if (!PaneHasMultiRowSelection(pane)) PaneFocusEditor(pane);
      InvalidatePaneHeader(pane);
      return true;
    case WM_KILLFOCUS: InvalidatePaneHeader(pane); return true;
    case WM_CHAR:
      if (HWND editor = ListPaneEditor(pane)) SendMessageA(editor, WM_CHAR, wParam, lParam);
      return true;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      SendMessageA(GetParent(pane), message, wParam, lParam);
      return true;
    case WM_VSCROLL: ScrollListPane(pane, wParam); return true;
    default: return false;
  }
}

HBRUSH ListPaneEditorColors(HWND pane, HDC dc, HWND control, bool past, bool done) {
  if (!control || control != ListPaneEditor(pane)) return nullptr;
  const PaneSelection& sel = CurrentPaneSelection();
  const int row = ListPaneCurrentRow(pane);
  // The low word holds the first selected row and the high word the exclusive end: 2 and 5 cover
  // rows 2 to 4. Zero can stand for no selection because it would be an empty range anyway.
  const DWORD range = sel.pane == pane && sel.active ? NormalizedSelection(sel) : 0;
  if (range && row >= static_cast<short>(LOWORD(range)) && row < static_cast<short>(HIWORD(range))) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOW));
    SetBkColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  }
  SetTextColor(dc, past ? kOverdueColor : GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  // The system does not free a brush returned for WM_CTLCOLOREDIT, so a shared one is returned and
  // not a new one for each message.
  return done ? DoneRowBrush() : GetSysColorBrush(COLOR_WINDOW);
}

void SizeListPane(HWND pane, LPARAM lParam) {
  PaneSizeScrollBar(pane, lParam);
  PanePlaceCombo(pane, LOWORD(lParam));
  PanePlaceEditor(pane, 0);
}

BOOL RegisterListPaneClass(HINSTANCE instance, const char* className, WNDPROC procedure) {
  WNDCLASSA existing{};
  // Registering the same class name twice fails, so a class already there counts as success.
  if (GetClassInfoA(instance, className, &existing)) return TRUE;
  WNDCLASSA wc{};
  // Without CS_DBLCLKS the panes would get no double-click messages.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = kPaneExtraBytes;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = className;
  return RegisterClassA(&wc) != 0;
}

HWND CreateListPaneWindow(HWND parent, HINSTANCE instance, const char* className, int childId) {
  return CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(childId)), instance, nullptr);
}
