// Moving open entries of the calls log or the day list from the pane's day: the selected rows to
// another date (13073), and the carry of earlier days' open entries into today (13059). The
// target day is written before any source day is emptied; the pane reads its day again after.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

#include <functional>

// `reload` reads the pane's day of the date into it again (and orders it); false on failure.
using ReloadPaneDay = std::function<bool(TimeValue date)>;

int MoveSelectedOpenEntries(HWND pane, int kind, TimeValue target, const ReloadPaneDay& reload);
// Nothing unless planner option `option` (2048 calls, 0x1000 items) is set.
int CarryOpenEntriesIntoToday(HWND pane, int kind, DWORD option, TimeValue from, const ReloadPaneDay& reload);
// The open entries of the days from `from` up to the day before `to` go to `to`; the number moved.
int CarryOpenEntriesTo(HWND pane, int kind, TimeValue from, TimeValue to, const ReloadPaneDay& reload);

// Command 13053 of the calls log and the day list: when `path` is the open calendar the pane
// starts again at its first row (its settings read again by `reset`), reads and orders the
// current day through `reload`, then carries earlier days' open entries forward unless the
// calendar is untitled. A pane that let go of its rows (another calendar was open) writes
// nothing here; one still holding them writes them first and stays as it is when it cannot.
int ReloadDayPaneForCalendar(HWND pane, const char* path, const std::function<void()>& reset,
                             const ReloadPaneDay& reload);

// Commands 13084 (calls) and 13085 (day list): the repeat dialog for the entry; afterwards the
// day is read again, since the series may have written it. 1 when a repeated entry with text was
// changed and its patterns saved (the caller then deletes the selected rows).
int RepeatPaneEntry(HWND pane, int kind, const ReloadPaneDay& reload);
