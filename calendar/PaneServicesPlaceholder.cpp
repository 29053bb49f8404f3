// Stand-ins for the calendar window and panes until they are built: no window has pane state,
// no option is on, no setting is stored, the schedule shows no lines or blocks. Each does the
// least and claims nothing; the calendar replaces this file.
#include "calendar/PaneServices.h"

LONG_PTR PaneGetValue(HWND, int) { return kNoPaneState; }

int PaneSetValue(HWND, LONG_PTR, int) { return 0; }

DWORD PaneRowFromPoint(HWND, int, int) { return 0xFFFFFFFFu; }

int ProtectedPrefixLength(HWND) { return -1; }

DWORD TestPlannerOption(DWORD) { return 0; }

void PlannerIniPath(LPCSTR, std::string& outPath) { outPath.clear(); }

int IniReadStringById(LPCSTR, UINT, UINT, LPSTR out, int size, int) {
  if (out && size > 0) out[0] = '\0';
  return 0;
}

HFONT PaneTextFont(HWND) { return nullptr; }

HFONT PaneDoneFont(HWND) { return nullptr; }

void SetScheduleEntryText(ScheduleEntry&, LPCSTR, int, int) {}

std::string FormatScheduleEntryPrefix(HWND, const ScheduleEntry&) { return {}; }

std::string CopyScheduleEntryText(const ScheduleEntry&) { return {}; }

std::string FormatScheduleEntryText(HWND, const ScheduleEntry&, int, int) { return {}; }

BOOL SetScheduleListMode(HWND, BOOL) { return FALSE; }

int HitTestScheduleBlock(HWND, int, int, ScheduleBlock*) { return -1; }

int LineToSlot(HWND, int) { return -1; }

int FindFreeScheduleColumn(HWND, ScheduleBlock*, int) { return 0; }

int ScheduleBlockRect(HWND, const ScheduleBlock&, RECT*) { return 0; }

void DrawScheduleTimeCell(HWND, int, BOOL) {}
