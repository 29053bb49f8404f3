// Stand-ins for the schedule pane's layout lookups until the schedule pane window is built: no
// lines, no blocks (the entry texts are the real ones of panes/rules). Each does the least and
// claims nothing. (Apart from the stand-in panes, so that a test may stand in for these alone.)
#include "calendar/PaneServices.h"

// The schedule's layout lookups: no lines, no blocks.
int HitTestScheduleBlock(HWND, int, int, ScheduleBlock*) { return -1; }
int LineToSlot(HWND, int) { return -1; }
int FindFreeScheduleColumn(HWND, ScheduleBlock*, int) { return 0; }
int ScheduleBlockRect(HWND, const ScheduleBlock&, RECT*) { return 0; }
void DrawScheduleTimeCell(HWND, int, BOOL) {}
