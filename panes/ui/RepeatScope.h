// Changing a repeated schedule entry: the questions how far a delete reaches (this entry, the
// series, from today on, up to today) and whether opening it edits this occurrence or the series,
// and the schedule's delete command that asks them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/Windows.h"

namespace panes_ui {

// Delete scopes; -1 cancelled.
inline constexpr int kScopeThisEntry = 0;
inline constexpr int kScopeSeries = 1;
inline constexpr int kScopeFromToday = 2;
inline constexpr int kScopeBeforeToday = 3;

// Dialog 0x6c: -1 cancelled, else the scope.
int AskRepeatDeleteScope(HWND owner);
// Dialog 0x6d: -1 cancelled, 0 this occurrence, 1 the series.
int AskRepeatEditScope(HWND owner);
INT_PTR CALLBACK RepeatDeleteScopeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK RepeatEditScopeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What the delete command needs of the schedule pane, which installs it when it starts.
struct ScheduleDeleteAccess {
  std::function<bool()> hasSelection;
  // The selected entry's slot and entry index; false when there is none.
  std::function<bool(int* slot, int* index)> selectedEntry;
  // Deletes the selection; `undoable` false deletes it through a scratch record (no undo).
  std::function<void(bool undoable)> deleteSelection;
};
void SetScheduleDeleteAccess(ScheduleDeleteAccess access);

// The schedule's delete command (13072, the Delete key, a drop on the frame's bin): 1, or the
// identifier lookup's answer when it was not 1. Nothing happens without a pane selection.
int DeleteScheduleCommand();
// Opening an entry of the schedule: 1 when handled, else the identifier lookup's answer.
int AskEditRepeatingEntry(int slot, int index);

}  // namespace panes_ui
