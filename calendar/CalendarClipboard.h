// The calendar clipboard as the calendar window calls it: rows cut, copied and pasted between
// the panes and other programs, and the clipboard's rendering and release messages. Built with
// the platform clipboard; CalendarClipboardPlaceholder.cpp answers until then.
#pragma once

#include "platform/win/Windows.h"

// Commands 13062, 13063 and 13064 of the calendar window: 1 when taken.
int CutPaneRows(HWND calendar);
int CopyPaneRows(HWND calendar);
int PastePaneRows(HWND calendar);
// The clipboard's transfer record of the last cut or paste, for Undo; null while there is none.
const void* CalendarClipboardRecord();
