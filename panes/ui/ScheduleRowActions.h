// The schedule's row actions with the other panes: dropped rows, the room check, the row menu,
// the list mode switch.
#pragma once

#include <string>

#include "platform/win/Windows.h"
#include "store/DayRecord.h"

struct PaneDropTransfer;

// Rows dragged from another pane (read from where its cut left them in the journal) become
// events from `slot` on: 1 added, -4 when the day has no room for every row (nothing changes),
// 0 on failure (13603 shown when memory ran out).
int InsertDroppedDayEvents(HWND pane, store::DayBlocks& day, const std::string& path, const PaneDropTransfer& transfer,
                           int slot);
// The calendar's check before rows are dropped on a row: -1 no slot, 0 no room, 1 room.
int ScheduleDropRoom(HWND pane, int row);
// The row context menu for a right press at (x, y).
void ShowScheduleRowMenu(HWND pane, int x, int y, WPARAM keys);
// Command 13077: the time grid or the list of all the day's entries.
int ToggleScheduleListMode(HWND pane);
// Registers the row menu's and the drop's questions at the calendar's pane seam.
void InstallScheduleRowHooks();
