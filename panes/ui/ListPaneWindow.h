// The window plumbing the calls log, day list and to-do panes share: their editor and current
// row, scrolling that commits an edited row first, and their window class.
#pragma once

#include "platform/win/Windows.h"

HWND ListPaneEditor(HWND pane);
int ListPaneCurrentRow(HWND pane);
// WM_VSCROLL: a modified editor row is committed (CalMsgCommitRow) before the pane scrolls.
void ScrollListPane(HWND pane, WPARAM wParam);
// Registers the class once; TRUE when it is there.
BOOL RegisterListPaneClass(HINSTANCE instance, const char* className, WNDPROC procedure);
// A visible pane of the class as the calendar window's child `childId`.
HWND CreateListPaneWindow(HWND parent, HINSTANCE instance, const char* className, int childId);
