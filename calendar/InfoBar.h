// The calendar's information bar: the current rows of the day layout's list windows and the
// dated period of the calendar's date.
#pragma once

#include "platform/win/Windows.h"

ATOM RegisterInfoBarClass(HINSTANCE instance);
LRESULT CALLBACK InfoBarWndProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam);
// Pane 1 (left), 2 (middle) or 3 (right) of a bar's client rectangle with row height h.
RECT InfoBarPaneRect(const RECT& client, int h, int pane);

// The calendar window's bar is told of a new date or changed periods (1426) and of a list
// pane of the calendar whose current row, first visible row or row count changed (1427).
void NotifyInfoBarOfDate();
void NotifyInfoBarOfRow(HWND pane);
