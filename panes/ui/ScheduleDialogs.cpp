// The schedule's calls into the repeat-scope questions: its delete command and the question
// before an entry is opened, and the access the questions and the due-alarm check have to the
// pane while it exists.
#include <algorithm>

#include "calendar/PaneSelection.h"
#include "engine/SlotEngine.h"
#include "panes/ui/DueAlarms.h"
#include "panes/ui/RepeatScope.h"
#include "panes/ui/ScheduleCommands.h"
#include "panes/ui/ScheduleModule.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/ZnTime.h"
#include "calendar/CalendarState.h"

int DeleteScheduleCommand(HWND) { return panes_ui::DeleteScheduleCommand(); }

int AskEditRepeatingEntry(HWND, int slot, int entry) { return panes_ui::AskEditRepeatingEntry(slot, entry); }

void InstallDialogAccess(HWND pane) {
  panes_ui::ScheduleDeleteAccess access;
  access.hasSelection = [pane] { return Sched().pane == pane && PaneHasMultiRowSelection(pane); };
  // The entry of the selection: the slot of its first row and the current block's entry.
  access.selectedEntry = [pane](int* slot, int* index) {
    const ScheduleModule& m = Sched();
    if (m.pane != pane || !PaneHasMultiRowSelection(pane)) return false;
    const PaneSelection& sel = CurrentPaneSelection();
    *slot = LineToSlot(pane, std::min<int>(sel.movingEnd, sel.anchor));
    const int entry = ScheduleBlockEntry(m.layout, m.layout.currentBlock);
    *index = entry < 0 ? 0 : entry;
    return *slot >= 0;
  };
  access.deleteSelection = [pane](bool undoable) {
    if (Sched().pane != pane) return;
    DeleteScheduleSelection(pane);
    // What a series delete removed cannot be brought back by undoing this one entry.
    if (!undoable) Sched().undoState = Cal().paneUndoState = 0;
  };
  panes_ui::SetScheduleDeleteAccess(std::move(access));
  // The alarm check reads the shown day from the pane, unsaved entries included.
  panes_ui::SetSchedulePaneDayReader([pane](TimeValue day, DayTextBlocks& blocks) {
    const ScheduleModule& m = Sched();
    if (m.pane != pane || m.loadedDate == 0) return false;
    const TimeFields* a = ZnLocalTime(&day);
    if (!a) return false;
    const TimeFields wanted = *a;
    const TimeFields* b = ZnLocalTime(&m.loadedDate);
    if (!b || b->tm_year != wanted.tm_year || b->tm_yday != wanted.tm_yday) return false;
    blocks = m.day;
    return true;
  });
}

void RemoveDialogAccess() {
  panes_ui::SetScheduleDeleteAccess({});
  panes_ui::SetSchedulePaneDayReader({});
}

int AskOpenSelectedEntry(HWND pane) {
  if (Sched().pane != pane || !PaneHasMultiRowSelection(pane)) return 0;
  const PaneSelection& sel = CurrentPaneSelection();
  const int slot = LineToSlot(pane, std::min<int>(sel.movingEnd, sel.anchor));
  const int entry = ScheduleBlockEntry(Sched().layout, Sched().layout.currentBlock);
  return slot < 0 ? 0 : panes_ui::AskEditRepeatingEntry(slot, entry < 0 ? 0 : entry);
}
