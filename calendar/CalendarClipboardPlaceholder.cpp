// Stand-ins until the calendar clipboard is built: without a clipboard no rows are cut, copied
// or pasted (the commands are not taken) and nothing is rendered.
#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarServices.h"

int CutPaneRows(HWND) { return 0; }
int CopyPaneRows(HWND) { return 0; }
int PastePaneRows(HWND) { return 0; }
const void* CalendarClipboardRecord() { return nullptr; }
LRESULT CalendarClipboardMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
