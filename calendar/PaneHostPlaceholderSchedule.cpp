// Stand-ins for the schedule pane's entry texts and layout lookups until the schedule pane is
// built: no entry text, no lines, no blocks. Each does the least and claims nothing. (Apart from
// the stand-in panes, so that a test may stand in for these alone.)
#include <string>

#include "calendar/PaneServices.h"

// The schedule's entry texts and layout lookups: no entry text, no lines, no blocks.
std::string FormatScheduleEntryPrefix(HWND, const ScheduleEntry&) { return {}; }
std::string CopyScheduleEntryText(const ScheduleEntry&) { return {}; }
std::string FormatScheduleEntryText(HWND, const ScheduleEntry&, int, int) { return {}; }
BOOL SetScheduleListMode(HWND, BOOL) { return FALSE; }
int HitTestScheduleBlock(HWND, int, int, ScheduleBlock*) { return -1; }
int LineToSlot(HWND, int) { return -1; }
int FindFreeScheduleColumn(HWND, ScheduleBlock*, int) { return 0; }
int ScheduleBlockRect(HWND, const ScheduleBlock&, RECT*) { return 0; }
void DrawScheduleTimeCell(HWND, int, BOOL) {}
