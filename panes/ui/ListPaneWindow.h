// The window plumbing the calls log, day list and to-do panes share: their editor and current
// row, scrolling that commits an edited row first, and their window class.
#pragma once

#include "platform/win/Windows.h"

HWND ListPaneEditor(HWND pane);
int ListPaneCurrentRow(HWND pane);
// WM_VSCROLL: a modified editor row is committed (CalMsgCommitRow) before the pane scrolls.
void ScrollListPane(HWND pane, WPARAM wParam);
// The messages every list pane answers alike (background, close, focus, characters to the
// editor, system keys to the calendar window, scrolling); false for any other message.
bool AnswerCommonListPaneMessage(HWND pane, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
// WM_CTLCOLOREDIT of the pane's own editor: the selection's colours when the editor's row is
// selected, else red text for a past open entry on the window colour, the done pattern behind a
// done one. Null for another control.
HBRUSH ListPaneEditorColors(HWND pane, HDC dc, HWND control, bool past, bool done);
// WM_SIZE after the pane laid out its columns: the scroll bar and the editor follow.
void SizeListPane(HWND pane, LPARAM lParam);
// Registers the class once; TRUE when it is there.
BOOL RegisterListPaneClass(HINSTANCE instance, const char* className, WNDPROC procedure);
// A visible pane of the class as the calendar window's child `childId`.
HWND CreateListPaneWindow(HWND parent, HINSTANCE instance, const char* className, int childId);
