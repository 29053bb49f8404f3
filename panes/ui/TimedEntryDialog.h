// The timed-entry dialog: one schedule entry in full (times, date, alarm with lead time and
// sound, done and mark, stock text, text and note). No window of the program opens it; it is
// there for whoever opens template 2510 with EvenEntryProc and an entry dialog record.
#pragma once

#include <cstdint>

#include "engine/ScheduleEntry.h"
#include "panes/ui/EntryDialogRecord.h"
#include "platform/win/Windows.h"

namespace panes_ui {

INT_PTR CALLBACK EvenEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the controls of a new entry in `slot` (0-95) from the default flags.
void InitTimedEntryControls(HWND dialog, std::uint32_t defaultFlags, int slot);
// Runs the dialog on the entry: 1 after OK with the entry and the date rewritten, else 0.
int RunTimedEntryDialog(HWND owner, ScheduleEntry& entry, TimeValue& date, int slot, std::uint32_t& defaultFlags);

}  // namespace panes_ui
